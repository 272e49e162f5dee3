#pragma once

#include "MvColor.h"
#include "MvTextAtoms.h"

#include <QString>
#include <QWidget>

class MvColorGroup;
class MvComplex;
class MvFilledShape;
class MvImage;
class MvLine;
class MvPaginorView;
class MvRapBarcode;
class MvRapObject;
class MvText;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

// The page of the object attributes dialog for the class of the selected
// object. It is filled from the object when the dialog opens and writes its
// values back when the dialog applies; a write that changes a value marks
// the report modified.
class MvClassPage : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    // The tab caption.
    virtual QString Caption() const = 0;
    virtual void Fill(MvRapObject& object) = 0;
    // False when the page refuses its values; the dialog then stays open.
    virtual bool Apply(MvRapObject& object) = 0;
    // The colour that the "Report object" page shows and writes in place of
    // the object's Color, after Fill; null for the object's own.
    virtual MvColor* ObjectColor() { return nullptr; }
};

// The page for the object's exact class (a subclass of a page's class gets
// none): null when there is none. The canvas gives the text cursor and the
// object container.
MvClassPage* MakeClassPage(MvRapObject& object, MvPaginorView* view, QWidget* parent);

// The atom being edited in place in the text, or the end of its atoms when
// in-place editing is not on that text.
MvTxtAtomList::iterator EditedAtom(MvPaginorView* view, MvText& text);

// Rectangle and ellipse: pen and fill.
class MvFillCirclePage : public MvClassPage
{
    Q_OBJECT

public:
    MvFillCirclePage(bool rectangle, QWidget* parent);
    QString Caption() const override;
    void Fill(MvRapObject& object) override;
    bool Apply(MvRapObject& object) override;

    void FillFillCirclePage(MvFilledShape& shape);
    void FillFillRectPage(MvFilledShape& shape);
    bool ApplyFillCircle(MvFilledShape& shape);
    bool ApplyFillRect(MvFilledShape& shape);

public slots:
    void ColorSet_MvFillCircle();

private:
    bool m_bRectangle;
    QComboBox* m_pCtrlPenStyleCircle_MvFillCircle;
    QLineEdit* m_pCtrlThickness_MvFillCircle;
    MvColorGroup* m_pBackground;
};

class MvLinePage : public MvClassPage
{
    Q_OBJECT

public:
    explicit MvLinePage(QWidget* parent);
    QString Caption() const override;
    void Fill(MvRapObject& object) override;
    bool Apply(MvRapObject& object) override;

    void FillLinePage(MvLine& line);
    bool ApplyLine(MvLine& line);

private:
    QComboBox* m_pCtrlPenStyle_MvLine;
    QLineEdit* m_pCtrlThickness_MvLine;
};

class MvImagePage : public MvClassPage
{
    Q_OBJECT

public:
    explicit MvImagePage(QWidget* parent);
    QString Caption() const override;
    void Fill(MvRapObject& object) override;
    bool Apply(MvRapObject& object) override;

    void FillImagePage(MvImage& image);
    bool ApplyImage(MvImage& image);
    // Turns on the radio of the location (1 report folder, 2 report
    // subfolder, 0 physical) and the others off; any other value none.
    void SetImageLocation(int location);
    int ImageLocation() const;

public slots:
    void FileNameSet_MvImage();
    void FolderImageLocation();
    void SubfolderImageLocation();
    void PhysicalImageLocation();

private:
    QLineEdit* m_pCtrlFileName_MvImage;
    QCheckBox* m_pCtrlIsOriginalSize_MvImage;
    QRadioButton* m_pCtrlFolder_MvImage;
    QRadioButton* m_pCtrlSubfolder_MvImage;
    QRadioButton* m_pCtrlPhysical_MvImage;
};

// Texts and page numbers: alignment, rotation, line spacing, background and
// the font of the atom being edited in place.
class MvTextPage : public MvClassPage
{
    Q_OBJECT

public:
    MvTextPage(MvPaginorView* view, QWidget* parent);
    QString Caption() const override;
    void Fill(MvRapObject& object) override;
    bool Apply(MvRapObject& object) override;

    void FillTextPage(MvText& text);
    bool ApplyText(MvText& text);
    MvColor* ObjectColor() override { return &m_oFontColor; }

public slots:
    void ColorSet_MvText();

private:
    MvPaginorView* m_pView;
    // The font colour, shown and edited on the "Report object" page, and
    // the value it was shown with.
    MvColor m_oFontColor;
    MvColor m_oFontColorShown;
    QComboBox* m_pCtrlAlign_MvText;
    QLineEdit* m_pCtrlRotation_MvText;
    QLineEdit* m_pCtrlLineSpacing_MvText;
    QComboBox* m_pCtrlFontName_MvText;
    QComboBox* m_pCtrlFontStyle_MvText;
    QComboBox* m_pCtrlFontSize_MvText;
    MvColorGroup* m_pBackground;
};

// Repeating containers: name, direction and distance of the repeat.
class MvComplexPage : public MvClassPage
{
    Q_OBJECT

public:
    MvComplexPage(MvPaginorView* view, QWidget* parent);
    QString Caption() const override;
    void Fill(MvRapObject& object) override;
    bool Apply(MvRapObject& object) override;

    void FillComplexPage(MvComplex& complex);
    bool ApplyComplex(MvComplex& complex);
    void SetRepeatDirection(bool vertical);

public slots:
    void RepeatComplexVerticaly();
    void RepeatComplexHorizontaly();

private:
    MvPaginorView* m_pView;
    QLineEdit* m_pCtrlComplexName;
    QRadioButton* m_pCtrlRadioButtonVerticaly;
    QRadioButton* m_pCtrlRadioButtonHorizontal;
    QLineEdit* m_pCtrlLineEditDistance;
};

class MvBarcodePage : public MvClassPage
{
    Q_OBJECT

public:
    explicit MvBarcodePage(QWidget* parent);
    QString Caption() const override;
    void Fill(MvRapObject& object) override;
    bool Apply(MvRapObject& object) override;

    void FillBarcodePage(MvRapBarcode& barcode);
    bool ApplyBarcode(MvRapBarcode& barcode);

private:
    QComboBox* m_pCtrlTypeTabBarcode;
    QLineEdit* m_pCtrlValueTabBarcode;
    QLineEdit* m_pCtrlWidthFactorTabBarcode;
};
