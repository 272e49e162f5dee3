#pragma once

#include <QGroupBox>

class MvColor;
class QCheckBox;
class QLineEdit;
class QPushButton;

// A colour on a dialog page: red, green and blue fields, a Transparent check
// box and a "..." button for the system's colour dialog, in a group box.
class MvColorGroup : public QGroupBox
{
public:
    // Object names of the five controls.
    struct Names
    {
        const char* red;
        const char* green;
        const char* blue;
        const char* transparent;
        const char* chooser;
    };

    MvColorGroup(const char* title, const Names& names, QWidget* parent);

    void Show(const MvColor& color);
    // Each channel is set with the other two kept, then the transparency;
    // a value that differs marks the report modified.
    void Write(MvColor& color) const;
    // The colour dialog on the fields' colour; an accepted colour goes into
    // the fields, a cancelled one changes nothing.
    void ChooseColor();

    QPushButton* Chooser() const { return m_pChooser; }

private:
    QLineEdit* m_pRed;
    QLineEdit* m_pGreen;
    QLineEdit* m_pBlue;
    QCheckBox* m_pTransparent;
    QPushButton* m_pChooser;
};
