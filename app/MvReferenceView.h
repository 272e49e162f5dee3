#pragma once

#include "MvListView.h"

#include <QIcon>
#include <QString>
#include <QTreeWidgetItem>

class MvObject;

// The object tree of the References page: one row per member of the listed
// object, with its type or value and, for a member bound to a report
// parameter, that parameter's name, type and description.
class MvReferenceView : public MvListView
{
    Q_OBJECT

public:
    explicit MvReferenceView(QWidget* parent = nullptr);

    const QIcon& ClosedIcon() const { return m_oClosed; }
    const QIcon& OpenIcon() const { return m_oOpen; }
    const QIcon& ValueIcon() const { return m_oValue; }

private:
    QIcon m_oClosed;
    QIcon m_oOpen;
    QIcon m_oValue;
};

// One row of the object tree: a member made from a type element (which can
// be bound when the listing named its object) or the value text inside one.
class MvMemberItem : public QTreeWidgetItem
{
public:
    // A row to be added to a reference view, at its top or under another row.
    MvMemberItem(const QString& member, const QString& typeOrValue, bool expandable);

    QVariant data(int column, int role) const override;

    // The object the row stands for; null for value rows, for values made
    // only for the listing and for objects the listing did not name.
    MvObject* MemberObject() const { return m_pObject; }
    void SetMemberObject(MvObject* object) { m_pObject = object; }
    bool IsExpandable() const { return m_bExpandable; }
    const QString& MemberName() const { return m_oMember; }
    const QString& TypeOrValue() const { return m_oTypeOrValue; }
    // Shows the member's binding again after its Ref id changed.
    void Repaint() { emitDataChanged(); }

private:
    QString m_oMember;
    QString m_oTypeOrValue;
    MvObject* m_pObject = nullptr;  // not owned
    bool m_bExpandable;
};
