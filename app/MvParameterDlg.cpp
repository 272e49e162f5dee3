/*
 * Builds a form that adds or edits one parameter row in a list owned by another dialog, and a
 * second dialog that picks a parameter from the current report. Both work on lists whose cells are
 * plain text, so values are turned into text when a row is written and parsed again when it is
 * read. In add mode the form takes the next free Id on construction and again after each row it
 * adds; in edit mode ReadRow must supply the row before anything can be written. Apply and OK
 * share one path, which validates the form first and touches the list only if that succeeds.
 */
#include "MvParameterDlg.h"

#include "MvDialogFields.h"
#include "MvGuiGlobals.h"
#include "MvHelpers.h"
#include "MvListView.h"
#include "MvObjectAttr.h"
#include "MvRaportParameter.h"
#include "MvTypeRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The values are column positions, so their order must match the headings set in
// SetUpParameterList; AddParameterRow, ReadRow and WriteRow all index cells through them.
enum Column { ColumnName, ColumnId, ColumnType, ColumnMandatory, ColumnBeforeScript, ColumnDescription };

// ReadRow ticks a box only when the cell equals "true" exactly, so these texts must stay as they
// are and must not be translated.
QString TrueFalse(bool value) { return QLatin1String(value ? "true" : "false"); }

}  // namespace

void SetUpParameterList(MvListView* list)
{
    list->setFont(QFont(QStringLiteral("Arial"), 10));
    list->setRootIsDecorated(false);
    list->SetColumns({{"Name", 250},
                      {"Id", 100},
                      {"Type", 100},
                      {"Mandatory", 100},
                      {"Before script", 100},
                      {"Description", 200}});
    list->WidenToFit(ColumnId);
}

// The row is appended to the list by its constructor and belongs to it; the returned pointer is
// for further use, not for deletion.
QTreeWidgetItem* AddParameterRow(QTreeWidget* list, const MvRaportParameter& parameter)
{
    auto* row = new QTreeWidgetItem(list);
    row->setText(ColumnName, parameter.Name);
    row->setText(ColumnId, QString::number(parameter.Id));
    row->setText(ColumnType, parameter.Type);
    row->setText(ColumnMandatory, TrueFalse(parameter.Mandatory));
    row->setText(ColumnBeforeScript, TrueFalse(parameter.IsIn));
    row->setText(ColumnDescription, parameter.Description);
    return row;
}

// The parameter dialog

MvParameterDlg::MvParameterDlg(QWidget* parent, const char* name, bool modal,
                               Qt::WindowFlags flags, QTreeWidget* parameters, bool edit)
    : QDialog(parent, flags), m_pParameters(parameters), m_bEdit(edit)
{
    SetUpDialog(this, name, modal, "Parameter", QSize(470, 406));
    setSizeGripEnabled(true);

    auto* layout = new QVBoxLayout(this);
    auto* outer = new QGroupBox(LocalToQString("Parameter"), this);
    outer->setObjectName(QStringLiteral("m_pCtrlGroupBox"));
    layout->addWidget(outer, 1);
    auto* outerLayout = new QVBoxLayout(outer);

    auto* fields = new QGroupBox(outer);
    fields->setObjectName(QStringLiteral("m_pCtrlGroupBox5"));
    outerLayout->addWidget(fields);
    auto* form = new QFormLayout(fields);
    m_pCtrlName = AddLineEdit(form, "Name:", "m_pCtrlName", fields);
    m_pCtrlName->setMaxLength(128);
    m_pCtrlId = AddLineEdit(form, "Id:", "m_pCtrlId", fields);
    m_pCtrlId->setMaxLength(6);
    // The user cannot type an Id: it comes from NextFreeId in add mode and from the row in edit
    // mode.
    m_pCtrlId->setReadOnly(true);
    m_pCtrlType = new QComboBox(fields);
    m_pCtrlType->setObjectName(QStringLiteral("m_pCtrlType"));
    form->addRow(LocalToQString("Type:"), m_pCtrlType);
    m_pCtrlMandatory = new QCheckBox(LocalToQString("Mandatory"), fields);
    m_pCtrlMandatory->setObjectName(QStringLiteral("m_pCtrlMandatory"));
    form->addRow(m_pCtrlMandatory);
    m_pCtrlBeforeScript = new QCheckBox(LocalToQString("Exist before executing script"), fields);
    m_pCtrlBeforeScript->setObjectName(QStringLiteral("m_pCtrlBeforeScript"));
    form->addRow(m_pCtrlBeforeScript);

    auto* description = new QGroupBox(LocalToQString("Description"), outer);
    description->setObjectName(QStringLiteral("m_pCtrlGroupBox2"));
    outerLayout->addWidget(description, 1);
    auto* descriptionLayout = new QVBoxLayout(description);
    m_pCtrlDescription = new QPlainTextEdit(description);
    m_pCtrlDescription->setObjectName(QStringLiteral("m_pCtrlDescription"));
    m_pCtrlDescription->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_pCtrlDescription->setTabChangesFocus(true);
    descriptionLayout->addWidget(m_pCtrlDescription);

    QHBoxLayout* buttons = AddButtonRow(layout);
    m_pCtrlAply = AddPushButton(buttons, "&Apply", "m_pCtrlAply", this);
    m_pCtrlOk = AddPushButton(buttons, "&OK", "m_pCtrlOk", this);
    m_pCtrlOk->setDefault(true);
    m_pCtrlCancel = AddPushButton(buttons, "&Cancel", "m_pCtrlCancel", this);

    QWidget::setTabOrder(m_pCtrlName, m_pCtrlId);
    QWidget::setTabOrder(m_pCtrlId, m_pCtrlType);
    QWidget::setTabOrder(m_pCtrlType, m_pCtrlMandatory);
    QWidget::setTabOrder(m_pCtrlMandatory, m_pCtrlBeforeScript);
    QWidget::setTabOrder(m_pCtrlBeforeScript, m_pCtrlDescription);
    QWidget::setTabOrder(m_pCtrlDescription, m_pCtrlAply);
    QWidget::setTabOrder(m_pCtrlAply, m_pCtrlOk);
    QWidget::setTabOrder(m_pCtrlOk, m_pCtrlCancel);

    connect(m_pCtrlAply, &QPushButton::clicked, this, &MvParameterDlg::ApplyButton);
    connect(m_pCtrlOk, &QPushButton::clicked, this, &MvParameterDlg::OkButton);
    connect(m_pCtrlCancel, &QPushButton::clicked, this, &MvParameterDlg::CancelButton);

    // Both calls need the widgets built above. In edit mode NextFreeId returns at once, and the Id
    // stays empty until ReadRow fills it.
    FillTypes();
    NextFreeId();
}

void MvParameterDlg::FillTypes()
{
    for (const MvTypeEntry& entry : TypeRegistry())
        m_pCtrlType->addItem(entry.name);
    m_pCtrlType->setCurrentIndex(0);
}

void MvParameterDlg::ReadRow(QTreeWidgetItem* row)
{
    // A null row is stored too, and WriteRow then refuses to write in edit mode.
    m_pRow = row;
    if (!row)
        return;
    m_pCtrlName->setText(row->text(ColumnName));
    m_pCtrlId->setText(row->text(ColumnId));
    // The name and Id as they stand in the list are kept so that Validate does not take the edited
    // row for a duplicate of itself.
    m_OldName = row->text(ColumnName);
    m_OldId = WholeTextInt(row->text(ColumnId));
    // The match is exact and case sensitive; when the type is not found, the combo box keeps its
    // current entry.
    const int type = m_pCtrlType->findText(row->text(ColumnType), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (type >= 0)
        m_pCtrlType->setCurrentIndex(type);
    m_pCtrlMandatory->setChecked(row->text(ColumnMandatory) == QLatin1String("true"));
    m_pCtrlBeforeScript->setChecked(row->text(ColumnBeforeScript) == QLatin1String("true"));
    m_pCtrlDescription->setPlainText(row->text(ColumnDescription));
    // WriteRow takes the description through m_oDescription, not straight from the widget, so it
    // is given the row's text here, once the widget is filled.
    m_oDescription.Shown(row->text(ColumnDescription), m_pCtrlDescription);
}

void MvParameterDlg::NextFreeId()
{
    if (m_bEdit || !m_pParameters)
        return;
    // Starting from 0 gives 1 for an empty list. Gaps are not filled: with Ids 2, 7 and 3 the
    // result is 8.
    int largest = 0;
    for (int i = 0; i < m_pParameters->topLevelItemCount(); ++i)
        largest = std::max(largest, WholeTextInt(m_pParameters->topLevelItem(i)->text(ColumnId)));
    m_pCtrlId->setText(QString::number(largest + 1));
}

bool MvParameterDlg::Validate()
{
    // Returns false so that each failed check can show its message and leave Validate in one
    // statement.
    auto refuse = [this](const char* message) {
        QMessageBox::information(this, LocalToQString("Paginor"), LocalToQString(message));
        return false;
    };
    const QString name = m_pCtrlName->text();
    if (name.isEmpty())
        return refuse("Name of the parameter is empty.\n");
    if (m_pCtrlId->text().isEmpty())
        return refuse("Id of the parameter is empty.\n");
    const int id = WholeTextInt(m_pCtrlId->text());
    // Without a list there is nothing to compare with, and only the checks for empty fields count.
    for (int i = 0; m_pParameters && i < m_pParameters->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = m_pParameters->topLevelItem(i);
        // In edit mode the old name is allowed, as the edited row still holds it. Editing "A" in a
        // list of "A" and "B" accepts "A" or "C" but refuses "B".
        if (row->text(ColumnName) == name && (!m_bEdit || name != m_OldName))
            return refuse("Name of the parameter already exsist.\n");
        if (WholeTextInt(row->text(ColumnId)) == id && (!m_bEdit || id != m_OldId))
            return refuse("Id of the parameter already exsist.\n");
    }
    return true;
}

bool MvParameterDlg::WriteRow()
{
    if (!m_pParameters || !Validate())
        return false;
    // The new row is made only after validation, so a refused form leaves no blank row in the
    // list.
    if (!m_bEdit)
        m_pRow = new QTreeWidgetItem(m_pParameters);
    else if (!m_pRow)
        return false;
    m_pRow->setText(ColumnName, m_pCtrlName->text());
    // The old name and Id follow what was written. After renaming "A" to "B" with Apply, a second
    // Apply finds "B" in the row and must still accept it.
    m_OldName = m_pCtrlName->text();
    const int id = WholeTextInt(m_pCtrlId->text());
    m_OldId = id;
    m_pRow->setText(ColumnId, QString::number(id));
    m_pRow->setText(ColumnType, m_pCtrlType->currentText());
    m_pRow->setText(ColumnMandatory, TrueFalse(m_pCtrlMandatory->isChecked()));
    m_pRow->setText(ColumnBeforeScript, TrueFalse(m_pCtrlBeforeScript->isChecked()));
    m_pRow->setText(ColumnDescription, m_oDescription.Text(m_pCtrlDescription));
    // Add mode empties the form so that the next Apply can add another parameter; edit mode keeps
    // the values on show.
    if (!m_bEdit)
        ClearForm();
    return true;
}

void MvParameterDlg::ClearForm()
{
    m_pCtrlName->clear();
    // This counts the row just added, so it has to run after WriteRow has set that row's Id: after
    // adding Id 4 as the largest, the form shows 5.
    NextFreeId();
    m_pCtrlType->setCurrentIndex(0);
    m_pCtrlMandatory->setChecked(false);
    m_pCtrlBeforeScript->setChecked(false);
    m_pCtrlDescription->clear();
    // Drops what was kept for the previous description, so that the next parameter starts afresh.
    m_oDescription = MvStoredText();
}

// The result is not needed, since the dialog stays open whether or not the row was written.
void MvParameterDlg::ApplyButton() { WriteRow(); }

void MvParameterDlg::OkButton()
{
    // A refused form keeps the dialog open with its values, so the user can correct them.
    if (WriteRow())
        accept();
}

// Rows already written with Apply stay in the list; only the values still in the form are dropped.
void MvParameterDlg::CancelButton() { reject(); }

// The parameter selection

MvParameterSelectDlg::MvParameterSelectDlg(MvObjectAttr* parent, const char* name, bool modal,
                                           Qt::WindowFlags flags)
    : QDialog(parent, flags), m_pOwner(parent)
{
    SetUpDialog(this, name, modal, "References", QSize(639, 352));
    setSizeGripEnabled(true);

    auto* layout = new QVBoxLayout(this);
    m_oListView = new MvListView(this);
    m_oListView->setObjectName(QStringLiteral("m_oListView"));
    SetUpParameterList(m_oListView);
    layout->addWidget(m_oListView, 1);

    QHBoxLayout* buttons = AddButtonRow(layout);
    buttonOk = AddPushButton(buttons, "&OK", "buttonOk", this);
    buttonOk->setDefault(true);
    buttonCancel = AddPushButton(buttons, "&Cancel", "buttonCancel", this);
    connect(buttonOk, &QPushButton::clicked, this, &MvParameterSelectDlg::ButtonOk);
    connect(buttonCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The rows come from the current report's parameters, not from a list that is being edited in
    // another dialog.
    for (const MvRaportParameter& parameter : g_CurrentExeAttr.Parameters())
        AddParameterRow(m_oListView, parameter);
    m_oListView->SortByColumnText(ColumnName);
}

void MvParameterSelectDlg::ButtonOk()
{
    const QList<QTreeWidgetItem*> selected = m_oListView->selectedItems();
    // With no row selected OK does nothing, and the dialog waits for a choice.
    if (!m_pOwner || selected.isEmpty())
        return;
    const QTreeWidgetItem* row = selected.first();
    // The parameter is passed on as its Id and type text, and the dialog closes only when the
    // owner accepts them; otherwise another row can be chosen.
    if (m_pOwner->SetReference(WholeTextInt(row->text(ColumnId)), row->text(ColumnType)))
        accept();
}
