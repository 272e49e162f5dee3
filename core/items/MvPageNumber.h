#pragma once

#include "MvText.h"

#include <QPixmap>
#include <QString>

// A text that shows the number of the page it is printed on: the atom that
// holds "%i" shows the number in its place. Files always keep the design,
// with the placeholder.
class MvPageNumber : public MvText
{
public:
    MvPageNumber();
    MvPageNumber(const MvPageNumber& other);
    MvPageNumber& operator=(const MvPageNumber& other);
    ~MvPageNumber() override;

    bool Write(MvObjectStream& stream) override;
    void Assign(const MvObject& other) override;
    int GetType() const override { return TypeCodePageNumber; }
    MvObject* Clone() const override { return new MvPageNumber(*this); }
    void Draw(QPainter* painter, MvQtRapObjects* container, MvPageContext* context) override;

    // Shows n in place of the placeholder; false only for a text without atoms.
    bool SetPageNumber(int n);
    // Puts the placeholder back into its atom.
    void RestoreTemplate();
    // Editing is about to remove this atom; a template atom is forgotten, so
    // the next page number searches afresh.
    void ForgetAtom(MvTxtAtomList::iterator atom);

    bool HasTemplateAtom() const { return m_HasTemplateAtom; }
    MvTxtAtomList::iterator TemplateAtom() const { return m_TemplateAtom; }
    const QString& Template() const { return m_Template; }
    // The designer's marker; the built-in one unless set.
    const QPixmap& Marker() const;

    QPixmap MarkerPixmap;

private:
    void CopyPageNumberFields(const MvPageNumber& other);

    MvTxtAtomList::iterator m_TemplateAtom;
    bool m_HasTemplateAtom = false;
    QString m_Template = QStringLiteral("");
};
