/*
 * Carries a colour between an MvColor and the group box's controls. Show fills the controls,
 * ChooseColor replaces only the three channel texts, and Write later reads whatever the controls
 * hold, so neither the colour nor the modified flag changes before Write runs. The constructor
 * connects no signals; the owner has to connect the button from Chooser() to ChooseColor.
 */
#include "MvColorGroup.h"

#include "MvColor.h"
#include "MvDialogFields.h"
#include "MvHelpers.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

MvColorGroup::MvColorGroup(const char* title, const Names& names, QWidget* parent)
    : QGroupBox(LocalToQString(title), parent)
{
    auto* form = new QFormLayout(this);
    m_pRed = AddLineEdit(form, "Red:", names.red, this);
    m_pGreen = AddLineEdit(form, "Green:", names.green, this);
    m_pBlue = AddLineEdit(form, "Blue:", names.blue, this);
    auto* row = new QHBoxLayout;
    m_pTransparent = new QCheckBox(LocalToQString("Transparent"), this);
    m_pTransparent->setObjectName(QLatin1String(names.transparent));
    row->addWidget(m_pTransparent);
    row->addStretch(1);
    m_pChooser = new QPushButton(LocalToQString("..."), this);
    m_pChooser->setObjectName(QLatin1String(names.chooser));
    row->addWidget(m_pChooser);
    form->addRow(row);
}

void MvColorGroup::Show(const MvColor& color)
{
    m_pRed->setText(QString::number(color.Color.r.value));
    m_pGreen->setText(QString::number(color.Color.g.value));
    m_pBlue->setText(QString::number(color.Color.b.value));
    m_pTransparent->setChecked(color.IsTransparent.value);
}

// An empty or non-numeric field counts as 0, so clearing a channel that held 128 stores 0 and
// marks the report modified.
void MvColorGroup::Write(MvColor& color) const
{
    WriteIfChanged(color.Color.r, WholeTextInt(m_pRed->text()));
    WriteIfChanged(color.Color.g, WholeTextInt(m_pGreen->text()));
    WriteIfChanged(color.Color.b, WholeTextInt(m_pBlue->text()));
    WriteIfChanged(color.IsTransparent, m_pTransparent->isChecked());
}

void MvColorGroup::ChooseColor()
{
    // Channels typed beyond 0..255 start the dialog at the nearest colour.
    const MvQColor typed(WholeTextInt(m_pRed->text()), WholeTextInt(m_pGreen->text()),
                         WholeTextInt(m_pBlue->text()));
    const QColor chosen = QColorDialog::getColor(typed.ToQColor(), window());
    // Cancelling returns an invalid colour, whose channels would read as black. The Transparent
    // box keeps its state whether the choice is accepted or not.
    if (!chosen.isValid())
        return;
    m_pRed->setText(QString::number(chosen.red()));
    m_pGreen->setText(QString::number(chosen.green()));
    m_pBlue->setText(QString::number(chosen.blue()));
}
