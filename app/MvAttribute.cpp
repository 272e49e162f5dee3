/*
 * Shows the attributes of the current report on seven tabs and writes them back to the program's
 * globals. The constructor builds the tabs, connects the controls and then fills them from
 * g_CurrentPaper, g_CurrentExeAttr and the grid distances. Until OK is pressed, edits live only in
 * the controls, the parameter table and m_RemovedReferences. ButtonOk copies the fields, lets
 * WriteParameters rebuild the parameter list and closes the dialog only when ValidateEditor
 * accepts the grid. Cancel just rejects.
 */
#include "MvAttribute.h"

#include "MvDialogFields.h"
#include "MvGuiGlobals.h"
#include "MvHelpers.h"
#include "MvListView.h"
#include "MvPaginorView.h"
#include "MvPaper.h"
#include "MvParameterDlg.h"
#include "MvQtRapObjects.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QString Number(int value) { return QString::number(value); }

}  // namespace

// The order matters: the Build functions create the controls that the connections and FillControls
// then use through the member pointers.
MvAttribute::MvAttribute(QWidget* parent, const QString& reportBaseName, const char* name,
                         bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    SetUpDialog(this, name, modal, "Atrybuty raportu", QSize(550, 467));

    auto* layout = new QVBoxLayout(this);
    m_pCtrlTab = new QTabWidget(this);
    m_pCtrlTab->setObjectName(QStringLiteral("m_pCtrlTab"));
    // Every tab stays in view: where the font is wider than the one the size
    // was made for, the dialog grows to show all seven.
    m_pCtrlTab->tabBar()->setUsesScrollButtons(false);
    layout->addWidget(m_pCtrlTab, 1);
    // The tab widget becomes the owner of each page, which is why the pages can be built without
    // it as parent.
    m_pCtrlTab->addTab(BuildGeneralTab(), LocalToQString("General"));
    m_pCtrlTab->addTab(BuildMarginsTab(), LocalToQString("Margins [mm]"));
    m_pCtrlTab->addTab(BuildPaperSizeTab(), LocalToQString("Paper Size [mm]"));
    m_pCtrlTab->addTab(BuildHeaderTab(), LocalToQString("Header, Footer [mm]"));
    m_pCtrlTab->addTab(BuildExecutableTab(), LocalToQString("Executable attr."));
    m_pCtrlTab->addTab(BuildParametersTab(), LocalToQString("Parameters"));
    m_pCtrlTab->addTab(BuildEditorTab(), LocalToQString("Editor"));

    auto* buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    m_pCtrlButtonCancel = AddPushButton(buttons, "&Cancel", "m_pCtrlButtonCancel", this);
    buttons->addStretch(1);
    m_pCtrlButtonOk = AddPushButton(buttons, "&Ok", "m_pCtrlButtonOk", this);

    connect(m_pCtrlButtonOk, &QPushButton::clicked, this, &MvAttribute::ButtonOk);
    connect(m_pCtrlButtonCancel, &QPushButton::clicked, this, &MvAttribute::ButtonCancel);
    // Qt sends activated only when the user picks an entry, not when setCurrentIndex is called, so
    // FillControls does not run this slot.
    connect(m_oComboPaperSize, &QComboBox::activated, this, &MvAttribute::PaperSizeChannged);
    // The radio buttons are connected through clicked, which setChecked does not send. With
    // toggled, the slots would call themselves again through SetOrientation and SetTransferMode.
    connect(m_oPortrait, &QRadioButton::clicked, this, &MvAttribute::OrientationPortrait);
    connect(m_oLandscape, &QRadioButton::clicked, this, &MvAttribute::OrientationLandscape);
    connect(m_pCtrlRadioButtonPipe, &QRadioButton::clicked, this, &MvAttribute::TransferPipe);
    connect(m_pCtrlRadioButtonFile, &QRadioButton::clicked, this, &MvAttribute::TransferFile);
    connect(m_pCtrlRadioButtonNothing, &QRadioButton::clicked, this, &MvAttribute::TransferNothing);
    connect(m_pCtrlTableParameters, &MvListView::rightButtonPressed, this,
            &MvAttribute::ParametersRightButtonPressed);

    FillControls(reportBaseName);
}

QWidget* MvAttribute::BuildGeneralTab()
{
    // NewFormPage hands the page's layout back through form, which the rows below are added to.
    QFormLayout* form = nullptr;
    QWidget* tab = NewFormPage("m_pTabGeneral", form);
    m_pCtrlRepFileName = AddLineEdit(form, "Report file name:", "m_pCtrlRepFileName", tab);
    // Only shown: the name comes from the constructor's argument, and ButtonOk does not read it
    // back.
    m_pCtrlRepFileName->setReadOnly(true);
    m_pCtrlReportName = AddLineEdit(form, "Report name:", "m_pCtrlReportName", tab);
    m_pCtrlNumCop = AddLineEdit(form, "Number of copies:", "m_pCtrlNumCop", tab);
    // Three characters allow 999 copies at most.
    m_pCtrlNumCop->setMaxLength(3);
    MultiLineEdit2 = new QPlainTextEdit(tab);
    MultiLineEdit2->setObjectName(QStringLiteral("MultiLineEdit2"));
    MultiLineEdit2->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab moves on to the next control instead of putting a tab character into the description.
    MultiLineEdit2->setTabChangesFocus(true);
    form->addRow(LocalToQString("Description:"), MultiLineEdit2);
    return tab;
}

QWidget* MvAttribute::BuildMarginsTab()
{
    QFormLayout* form = nullptr;
    QWidget* tab = NewFormPage("m_oMargins", form);
    m_oTopMargin = AddLineEdit(form, "Top: ", "m_oTopMargin", tab);
    m_oBottomMargin = AddLineEdit(form, "Bottom: ", "m_oBottomMargin", tab);
    m_oLeftMargin = AddLineEdit(form, "Left: ", "m_oLeftMargin", tab);
    m_oRightMargin = AddLineEdit(form, "Right: ", "m_oRightMargin", tab);
    return tab;
}

// The combo box stays empty here; FillControls adds the entries. ButtonOk takes the size from the
// chosen entry, and the width and height boxes only display its numbers.
QWidget* MvAttribute::BuildPaperSizeTab()
{
    QFormLayout* form = nullptr;
    QWidget* tab = NewFormPage("m_oPaperSize", form);
    m_oComboPaperSize = new QComboBox(tab);
    m_oComboPaperSize->setObjectName(QStringLiteral("m_oComboPaperSize"));
    form->addRow(LocalToQString("Paper size: "), m_oComboPaperSize);
    m_oPaperWidth = AddLineEdit(form, "Width: ", "m_oPaperWidth", tab);
    m_oPaperHeight = AddLineEdit(form, "Height: ", "m_oPaperHeight", tab);
    const auto orientation =
        AddRadioGroup(form, "Orientation", {{"Portrait", "m_oPortrait"}, {"Landscape", "m_oLandscape"}}, tab);
    // The buttons come back in the order of the list above, Portrait first. Changing that list
    // means changing these two indices.
    m_oPortrait = orientation[0];
    m_oLandscape = orientation[1];
    return tab;
}

QWidget* MvAttribute::BuildHeaderTab()
{
    QFormLayout* form = nullptr;
    QWidget* tab = NewFormPage("m_oHeader", form);
    m_oHeaderSize = AddLineEdit(form, "Header: ", "m_oHeaderSize", tab);
    m_oFooterSize = AddLineEdit(form, "Footer: ", "m_oFooterSize", tab);
    return tab;
}

QWidget* MvAttribute::BuildExecutableTab()
{
    QFormLayout* form = nullptr;
    QWidget* tab = NewFormPage("m_pCtrlTabExecutable", form);

    auto* script = new QGroupBox(LocalToQString("Script"), tab);
    auto* scriptForm = new QFormLayout(script);
    m_pCtrlExecuteGeneral = new QCheckBox(LocalToQString("Execute script"), script);
    m_pCtrlExecuteGeneral->setObjectName(QStringLiteral("m_pCtrlExecuteGeneral"));
    scriptForm->addRow(m_pCtrlExecuteGeneral);
    m_pCtrlEditSrcEngineExecutableTab = AddLineEdit(scriptForm, "Script engine executable file:",
                                                    "m_pCtrlEditSrcEngineExecutableTab", script);
    m_pCtrlEditExtensionExecutableTab = AddLineEdit(scriptForm, "Script file extension:",
                                                    "m_pCtrlEditExtensionExecutableTab", script);
    form->addRow(script);

    m_pCtrlGroupBox = new QGroupBox(LocalToQString("Transfering data between Program - ZedodaVod using: "), tab);
    m_pCtrlGroupBox->setObjectName(QStringLiteral("m_pCtrlGroupBox"));
    m_pCtrlGroupBox->setToolTip(LocalToQString("Save"));
    auto* transfer = new QFormLayout(m_pCtrlGroupBox);
    auto* radios = new QHBoxLayout;
    // The three buttons exclude each other through SetTransferMode, which sets all of them after
    // each click. A fourth button would need its own slot and its own line there and in
    // TransferMode.
    m_pCtrlRadioButtonPipe = NewUngroupedRadio("Pipe", "m_pCtrlRadioButtonPipe", m_pCtrlGroupBox);
    m_pCtrlRadioButtonFile = NewUngroupedRadio("File", "m_pCtrlRadioButtonFile", m_pCtrlGroupBox);
    m_pCtrlRadioButtonNothing = NewUngroupedRadio("Nothing", "m_pCtrlRadioButtonNothing", m_pCtrlGroupBox);
    radios->addWidget(m_pCtrlRadioButtonPipe);
    radios->addWidget(m_pCtrlRadioButtonFile);
    radios->addWidget(m_pCtrlRadioButtonNothing);
    radios->addStretch(1);
    transfer->addRow(radios);
    m_pCtrlParamFileName = AddLineEdit(transfer, "File name of the parameters:", "m_pCtrlParamFileName",
                                       m_pCtrlGroupBox);
    form->addRow(m_pCtrlGroupBox);
    return tab;
}

// The table is the working copy of the parameter list. AddParameter, EditParameter and
// RemoveParameter act on it, and WriteParameters turns its rows back into the list.
QWidget* MvAttribute::BuildParametersTab()
{
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("m_pCtrlTabParameters"));
    auto* layout = new QVBoxLayout(tab);
    m_pCtrlTableParameters = new MvListView(tab);
    m_pCtrlTableParameters->setObjectName(QStringLiteral("m_pCtrlTableParameters"));
    SetUpParameterList(m_pCtrlTableParameters);
    // Column 1 holds the parameter's id. The order of the rows matters beyond the display, because
    // WriteParameters stores the parameters in that order.
    m_pCtrlTableParameters->SortByColumnText(1);
    layout->addWidget(m_pCtrlTableParameters);

    // The dialog owns the menu, so it is built once and opened again for each right click.
    m_pParametersPopup = new QMenu(this);
    m_pParametersPopup->addAction(LocalToQString("Add parameter"), this, &MvAttribute::AddParameter);
    m_pParametersPopup->addAction(LocalToQString("Edit parameter"), this, &MvAttribute::EditParameter);
    m_pParametersPopup->addSeparator();
    m_pParametersPopup->addAction(LocalToQString("Remove parameter"), this, &MvAttribute::RemoveParameter);
    return tab;
}

QWidget* MvAttribute::BuildEditorTab()
{
    QFormLayout* form = nullptr;
    QWidget* tab = NewFormPage("m_pCtrlEditorTab", form);
    m_pCtrlEditorNumOfPages = AddLineEdit(form, "Initial size in number pages:", "m_pCtrlEditorNumOfPages", tab);
    auto* grid = new QGroupBox(LocalToQString("Distance between direct points [mm]"), tab);
    auto* gridForm = new QFormLayout(grid);
    // Both distances are shown in millimetres but kept in hundredths of a millimetre; FillControls
    // and ValidateEditor convert between the two.
    m_pCtrlEditorDxQuantum = AddLineEdit(gridForm, "dx:", "m_pCtrlEditorDxQuantum", grid);
    m_pCtrlEditorDyQuantum = AddLineEdit(gridForm, "dy:", "m_pCtrlEditorDyQuantum", grid);
    form->addRow(grid);
    return tab;
}

// The reverse of ButtonOk, WriteParameters and ValidateEditor together. A new attribute needs a
// line here and one in the function that stores it.
void MvAttribute::FillControls(const QString& reportBaseName)
{
    const MvPaper& paper = g_CurrentPaper;
    SetOrientation(paper.IsPortrait.value);
    m_oTopMargin->setText(Number(paper.TopMargin.value));
    m_oBottomMargin->setText(Number(paper.BottomMargin.value));
    m_oLeftMargin->setText(Number(paper.LeftMargin.value));
    m_oRightMargin->setText(Number(paper.RightMargin.value));
    m_oHeaderSize->setText(Number(paper.HeaderSize.value));
    m_oFooterSize->setText(Number(paper.FooterSize.value));
    // Entry i of the combo box is g_PaperSizes[i]. PaperSizeChannged and ButtonOk rely on this, so
    // the box must not be sorted or get entries of its own.
    for (const MvPaperSize& size : g_PaperSizes)
        m_oComboPaperSize->addItem(size.Name.value);
    const int index = paper.Size.Index.value;
    // With an index outside the list, the box stays on its first entry, which Qt selects by itself
    // when it is added.
    if (index >= 0 && index < int(g_PaperSizes.size()))
        m_oComboPaperSize->setCurrentIndex(index);
    // Called directly, since choosing the entry in code does not run PaperSizeChannged. The boxes
    // show the size stored with the paper.
    ShowPaperSize(paper.Size.SizeX.value, paper.Size.SizeY.value);

    const MvExeAttr& exe = g_CurrentExeAttr;
    m_pCtrlExecuteGeneral->setChecked(exe.Script.value);
    m_pCtrlEditSrcEngineExecutableTab->setText(exe.ExeSrcFile.value);
    m_pCtrlEditExtensionExecutableTab->setText(exe.ScrExt.value);
    // Despite its name, FromFile holds one of the transfer modes, not a yes or no.
    SetTransferMode(exe.FromFile.value);
    m_pCtrlParamFileName->setText(exe.DataFile.value);

    for (const MvRaportParameter& parameter : exe.Parameters())
        AddParameterRow(m_pCtrlTableParameters, parameter);

    m_pCtrlEditorNumOfPages->setText(Number(exe.InitialEditorSize.value));
    // A stored distance of 250 stands for 2.5 mm.
    m_pCtrlEditorDxQuantum->setText(ShortNumber(g_DirectPointsDx * 0.01));
    m_pCtrlEditorDyQuantum->setText(ShortNumber(g_DirectPointsDy * 0.01));

    m_pCtrlRepFileName->setText(reportBaseName);
    m_pCtrlReportName->setText(exe.ReportName.value);
    m_pCtrlNumCop->setText(Number(exe.NumCopies.value));
    MultiLineEdit2->setPlainText(exe.ReportDesc.value);
    // m_oReportDesc gets the stored text along with the editor that shows it; ButtonOk later asks
    // it for the description instead of reading the editor itself.
    m_oReportDesc.Shown(exe.ReportDesc.value, MultiLineEdit2);
}

// Sets both buttons, whatever state the click left them in, so exactly one is checked afterwards.
// That is why ButtonOk can look at m_oPortrait alone.
void MvAttribute::SetOrientation(bool portrait)
{
    m_oPortrait->setChecked(portrait);
    m_oLandscape->setChecked(!portrait);
}

void MvAttribute::OrientationPortrait() { SetOrientation(true); }
void MvAttribute::OrientationLandscape() { SetOrientation(false); }

// A mode that equals none of the three leaves all the buttons unchecked.
void MvAttribute::SetTransferMode(int mode)
{
    m_pCtrlRadioButtonPipe->setChecked(mode == TransferModePipe);
    m_pCtrlRadioButtonFile->setChecked(mode == TransferModeFile);
    m_pCtrlRadioButtonNothing->setChecked(mode == TransferModeNothing);
}

int MvAttribute::TransferMode() const
{
    if (m_pCtrlRadioButtonPipe->isChecked())
        return TransferModePipe;
    if (m_pCtrlRadioButtonFile->isChecked())
        return TransferModeFile;
    if (m_pCtrlRadioButtonNothing->isChecked())
        return TransferModeNothing;
    // With no button checked, the answer is the pipe mode.
    return TransferModePipe;
}

void MvAttribute::TransferPipe() { SetTransferMode(TransferModePipe); }
void MvAttribute::TransferFile() { SetTransferMode(TransferModeFile); }
void MvAttribute::TransferNothing() { SetTransferMode(TransferModeNothing); }
void MvAttribute::TransferExportedFun() { SetTransferMode(TransferModeExportedFun); }

// The numbers are shown as the paper size lists them. Switching to landscape does not swap them,
// because the orientation slots change only the radio buttons.
void MvAttribute::ShowPaperSize(int width, int height)
{
    m_oPaperWidth->setText(Number(width));
    m_oPaperHeight->setText(Number(height));
}

void MvAttribute::PaperSizeChannged(int index)
{
    // Keeps the access below inside the list.
    if (index < 0 || index >= int(g_PaperSizes.size()))
        return;
    ShowPaperSize(g_PaperSizes[index].SizeX.value, g_PaperSizes[index].SizeY.value);
}

// Stores the tabs' values in the globals that FillControls read. The parameters and the editor tab
// have functions of their own, called at the end.
void MvAttribute::ButtonOk()
{
    MvPaper& paper = g_CurrentPaper;
    const int index = m_oComboPaperSize->currentIndex();
    // An empty combo box reports index -1; the paper then keeps the size it had.
    if (index >= 0 && index < int(g_PaperSizes.size()))
        paper.Size = g_PaperSizes[index];
    paper.LeftMargin.value = LeadingInt(m_oLeftMargin->text());
    paper.RightMargin.value = LeadingInt(m_oRightMargin->text());
    paper.TopMargin.value = LeadingInt(m_oTopMargin->text());
    paper.BottomMargin.value = LeadingInt(m_oBottomMargin->text());
    paper.IsPortrait.value = m_oPortrait->isChecked();
    paper.HeaderSize.value = LeadingInt(m_oHeaderSize->text());
    paper.FooterSize.value = LeadingInt(m_oFooterSize->text());

    MvExeAttr& exe = g_CurrentExeAttr;
    exe.Script.value = m_pCtrlExecuteGeneral->isChecked();
    exe.ExeSrcFile.value = m_pCtrlEditSrcEngineExecutableTab->text();
    exe.ScrExt.value = m_pCtrlEditExtensionExecutableTab->text();
    exe.FromFile.value = TransferMode();
    exe.DataFile.value = m_pCtrlParamFileName->text();
    exe.ReportName.value = m_pCtrlReportName->text();
    exe.ReportDesc.value = m_oReportDesc.Text(MultiLineEdit2);
    exe.NumCopies.value = WholeTextInt(m_pCtrlNumCop->text());

    // A refused grid distance keeps the dialog open, and the next OK runs all of this again.
    // WriteParameters can be repeated, because it rebuilds the list from the table and empties
    // m_RemovedReferences. Its result needs no check here, as it returns true on every path.
    WriteParameters();
    if (ValidateEditor())
        accept();
}

void MvAttribute::ButtonCancel() { reject(); }

// Replaces the report's parameter list by the rows of the table, after the objects have let go of
// the parameters that the user removed.
bool MvAttribute::WriteParameters()
{
    // The report counts as modified after OK even when no value differs.
    g_Modified = true;
    // Without a view, or without objects in it, there is nothing to unbind, and the collected ids
    // are simply dropped.
    if (MvQtRapObjects* objects = g_PaginorView ? g_PaginorView->Objects() : nullptr) {
        for (const int id : m_RemovedReferences)
            objects->RemoveParameterReferences(id);
    }
    m_RemovedReferences.clear();
    std::list<MvRaportParameter>& parameters = g_CurrentExeAttr.Parameters();
    // The list is rebuilt rather than updated, so a parameter without a row in the table
    // disappears here.
    parameters.clear();
    for (int i = 0; i < m_pCtrlTableParameters->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = m_pCtrlTableParameters->topLevelItem(i);
        // The reference stays valid while the row is copied, and a std::list does not move its
        // elements when more are added. The column numbers below must match the columns that the
        // table's rows are filled with.
        MvRaportParameter& parameter = parameters.emplace_back();
        parameter.Name = row->text(0);
        parameter.Id = WholeTextInt(row->text(1));
        parameter.Type = row->text(2);
        // Only the exact text "true" counts; "True" or an empty cell gives false.
        parameter.Mandatory = row->text(3) == QLatin1String("true");
        parameter.IsIn = row->text(4) == QLatin1String("true");
        parameter.Description = row->text(5);
    }
    return true;
}

// Checks the two grid distances and stores them, returning false after a message when one is out
// of range.
bool MvAttribute::ValidateEditor()
{
    g_Modified = true;
    g_CurrentExeAttr.InitialEditorSize.value = WholeTextInt(m_pCtrlEditorNumOfPages->text());
    // From here on the distances are compared in hundredths of a millimetre, so the upper limit of
    // 1000 below means 10 mm.
    const int dx = HundredthsOf(m_pCtrlEditorDxQuantum->text());
    const int dy = HundredthsOf(m_pCtrlEditorDyQuantum->text());
    // One screen pixel of the canvas, in model units.
    int minX = 1;
    int minY = 1;
    if (g_PaginorView) {
        // Points closer together than one pixel would fall on the same spot of the canvas, so a
        // pixel's size is the lower limit. Without a view the limit stays at 1, that is 0.01 mm.
        minX = g_PaginorView->PageGeometry().ToModelX(1);
        minY = g_PaginorView->PageGeometry().ToModelY(1);
    }
    // Returns false so that a check can show the message and leave in one statement. The minimum
    // comes in hundredths: 25 is shown as 0.25.
    auto refuse = [this](const char* text, int minimum, const char* bound) {
        QMessageBox::information(this, LocalToQString("mvedit.exe"),
                                 LocalToQString(text) + ShortNumber(minimum * 0.01) + LocalToQString(bound));
        return false;
    };
    // Both limits are themselves accepted: 1000 passes and 1001 is refused.
    if (dx < minX || dx > 1000)
        return refuse("Dx value should be in range: \n", minX, " < dx < 10");
    if (dy < minY || dy > 1000)
        return refuse("Dy value should be in range: \n", minY, " < dy < 10");
    // Stored only after both checks, so the pair changes together: with a dx of 500 and a dy of
    // 2000, neither global is touched.
    g_DirectPointsDx = dx;
    g_DirectPointsDy = dy;
    // Both flags are cleared whenever the distances are accepted; no control of this dialog shows
    // them.
    g_CurrentExeAttr.ScrInSub.value = false;
    g_CurrentExeAttr.DataInSub.value = false;
    return true;
}

// The row under the mouse is not used, so the menu also opens over an empty part of the table.
// Edit and Remove work on the selected row instead.
void MvAttribute::ParametersRightButtonPressed(QTreeWidgetItem*, const QPoint& globalPos, int)
{
    m_pParametersPopup->popup(globalPos);
}

// The parameter dialog is given the table itself, and the result of exec is not used here, so any
// new row is its own doing. The report's list does not change before WriteParameters runs. The
// last argument is false for a new parameter and true for an edited one.
void MvAttribute::AddParameter()
{
    MvParameterDlg dialog(this, "Parameter", true, {}, m_pCtrlTableParameters, false);
    dialog.exec();
}

void MvAttribute::EditParameter()
{
    const QList<QTreeWidgetItem*> selected = m_pCtrlTableParameters->selectedItems();
    // The menu offers this entry without a selection too, so the empty case has to be handled
    // here.
    if (selected.isEmpty())
        return;
    MvParameterDlg dialog(this, "Parameter", true, {}, m_pCtrlTableParameters, true);
    // The fields must be loaded before exec, which returns only when the dialog is closed.
    dialog.ReadRow(selected.first());
    dialog.exec();
}

// Takes the row out of the table at once, but only notes the id when objects use the parameter.
// The objects themselves are changed later, in WriteParameters.
void MvAttribute::RemoveParameter()
{
    const QList<QTreeWidgetItem*> selected = m_pCtrlTableParameters->selectedItems();
    if (selected.isEmpty())
        return;
    QTreeWidgetItem* row = selected.first();
    // Read before the row is deleted, since the text goes with it.
    const int id = WholeTextInt(row->text(1));
    MvQtRapObjects* objects = g_PaginorView ? g_PaginorView->Objects() : nullptr;
    // The question appears only for a parameter in use; any other one is removed without asking.
    // Any answer but Yes leaves both the row and the references alone.
    if (objects && objects->IsParameterReferenced(id)) {
        if (QMessageBox::warning(this, LocalToQString("Paginor"),
                                 LocalToQString("Parameter is used in some objects.\n Are you sure?"),
                                 QMessageBox::Yes | QMessageBox::No)
            != QMessageBox::Yes)
            return;
        // Cleared with OK: a cancelled dialog leaves the objects bound.
        m_RemovedReferences.push_back(id);
    }
    // Deleting a QTreeWidgetItem also takes it out of its tree, so WriteParameters no longer meets
    // it.
    delete row;
}
