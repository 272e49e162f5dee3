/*
 * Builds a tabbed dialog over the selected object and moves values between its fields and that
 * object. The object is not kept: Object() looks it up again for each fill and apply, which do
 * nothing when there is no single selection. FillTabs reads the object into the tabs, Apply writes
 * the common members and then lets the class page write its own. The references tab is filled by
 * writing the object to a memory buffer and parsing that listing into rows. Bindings do not wait
 * for Apply: SetReference and RemoveReference change the member of the selected row directly.
 */
#include "MvObjectAttr.h"

#include "MvColorGroup.h"
#include "MvDialogFields.h"
#include "MvGuiGlobals.h"
#include "MvHelpers.h"
#include "MvObjectClassPages.h"
#include "MvObjectStream.h"
#include "MvPaginorView.h"
#include "MvParameterDlg.h"
#include "MvQtRapObjects.h"
#include "MvReferenceView.h"
#include "MvText.h"
#include "MvXMLObjHandler.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A value outside the three bands gives an empty string, so the Localization field is then blank.
QString BandName(int band)
{
    switch (band) {
    case BandHeader: return LocalToQString("Header");
    case BandFooter: return LocalToQString("Footer");
    case BandBody: return LocalToQString("Body");
    default: return QString();
    }
}

// Changes a member's binding; a change marks the report modified, so that
// closing the editor asks to save it.
void SetBinding(MvMemberItem* row, int id)
{
    MvObject* member = row->MemberObject();
    if (member->GetRef() != id) {
        member->SetRef(id);
        g_Modified = true;
    }
    row->Repaint();
}

}  // namespace

MvObjectAttr::MvObjectAttr(MvPaginorView* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags), m_pView(parent)
{
    SetUpDialog(this, name, modal, "Object attributes", QSize(669, 470));
    setSizeGripEnabled(true);
    // Returning here leaves the widget pointers null; SelectedRow's test of the list view covers
    // this case.
    MvRapObject* object = Object();
    if (!object)
        return;

    auto* layout = new QVBoxLayout(this);
    m_pCtrlTabWidget = new QTabWidget(this);
    m_pCtrlTabWidget->setObjectName(QStringLiteral("m_pCtrlTabWidget"));
    layout->addWidget(m_pCtrlTabWidget, 1);
    m_pCtrlTabWidget->addTab(BuildRapObjectPage(), LocalToQString("Report object"));
    m_pCtrlTabWidget->addTab(BuildReferencesPage(), LocalToQString("References"));
    // Null for a class that has no page of its own, so each later use of m_pClassPage tests it.
    // The page is made without a parent; addTab hands it to the tab widget, which then owns it.
    m_pClassPage = MakeClassPage(*object, m_pView, nullptr);
    if (m_pClassPage)
        m_pCtrlTabWidget->addTab(m_pClassPage, m_pClassPage->Caption());

    QHBoxLayout* buttons = AddButtonRow(layout);
    m_pCtrlButtonApply = AddPushButton(buttons, "&Apply", "m_pCtrlButtonApply", this);
    mPCtrlbuttonOk = AddPushButton(buttons, "&OK", "mPCtrlbuttonOk", this);
    mPCtrlbuttonOk->setDefault(true);
    mPCtrlButtonCancel = AddPushButton(buttons, "&Cancel", "mPCtrlButtonCancel", this);
    connect(m_pCtrlButtonApply, &QPushButton::clicked, this, &MvObjectAttr::Apply);
    connect(mPCtrlbuttonOk, &QPushButton::clicked, this, &MvObjectAttr::accept);
    connect(mPCtrlButtonCancel, &QPushButton::clicked, this, &MvObjectAttr::reject);

    // Filling comes last because it writes into the widgets of all the tabs built above.
    FillTabs();
}

MvRapObject* MvObjectAttr::Object() const
{
    if (!m_pView || !m_pView->Selection().HasSingleSelection())
        return nullptr;
    return m_pView->Selection().CurrentObject()->get();
}

QWidget* MvObjectAttr::BuildRapObjectPage()
{
    QFormLayout* form = nullptr;
    QWidget* page = NewFormPage("m_pCtrl_MvRapObject", form);
    m_pCtrlIsVisible_MvRapObject = new QCheckBox(LocalToQString("Is visible"), page);
    m_pCtrlIsVisible_MvRapObject->setObjectName(QStringLiteral("m_pCtrlIsVisible_MvRapObject"));
    form->addRow(m_pCtrlIsVisible_MvRapObject);

    auto* position = new QGroupBox(LocalToQString("Position"), page);
    auto* positionForm = new QFormLayout(position);
    // The index of the entry is the stored Mount: 0 is "At position", 1 is "Move position".
    // ApplyRapObject writes currentIndex() as it is, so reordering the entries would change the
    // meaning of stored reports.
    m_pCtrlMount_MvRapObject = AddCombo(positionForm, "Mount:", "m_pCtrlMount_MvRapObject", position,
                                        {"At position", "Move position"});
    m_pCtrlLocalization_MvRapObject = AddLineEdit(positionForm, "Localization:", "m_pCtrlLocalization_MvRapObject", position);
    // For display only: ApplyRapObject does not read this field back.
    m_pCtrlLocalization_MvRapObject->setEnabled(false);
    m_pCtrlPosX_MvRapObject = AddLineEdit(positionForm, "X:", "m_pCtrlPosX_MvRapObject", position);
    m_pCtrlPosY_MvRapObject = AddLineEdit(positionForm, "Y:", "m_pCtrlPosY_MvRapObject", position);
    m_pCtrlPosWidth_MvRapObject = AddLineEdit(positionForm, "Width:", "m_pCtrlPosWidth_MvRapObject", position);
    m_pCtrlPosHeight_MvRapObject = AddLineEdit(positionForm, "Height:", "m_pCtrlPosHeight_MvRapObject", position);

    auto* lock = new QGroupBox(LocalToQString("Lock and feel"), page);
    auto* lockForm = new QFormLayout(lock);
    m_pColor = new MvColorGroup("Color",
                                {"m_pCtrlColorRed_MvRapObject", "m_pCtrlColorGreen_MvRapObject",
                                 "m_pCtrlColorBlue_MvRapObject", "m_pCtrlColorTransparent_MvRapObject",
                                 "m_pCtrlColorSet_MvRapObject"},
                                lock);
    lockForm->addRow(m_pColor);
    m_pCtrlCanResizeHeight_MvRapObject = new QCheckBox(LocalToQString("Can change height"), lock);
    m_pCtrlCanResizeHeight_MvRapObject->setObjectName(QStringLiteral("m_pCtrlCanResizeHeight_MvRapObject"));
    lockForm->addRow(m_pCtrlCanResizeHeight_MvRapObject);
    m_pCtrlCanMoveMoveableObjects_MvRapObject = new QCheckBox(LocalToQString("Can move objects"), lock);
    m_pCtrlCanMoveMoveableObjects_MvRapObject->setObjectName(QStringLiteral("m_pCtrlCanMoveMoveableObjects_MvRapObject"));
    lockForm->addRow(m_pCtrlCanMoveMoveableObjects_MvRapObject);

    // The two groups side by side under the check box.
    auto* groups = new QHBoxLayout;
    groups->addWidget(position, 1);
    groups->addWidget(lock, 1);
    form->addRow(groups);
    connect(m_pColor->Chooser(), &QPushButton::clicked, this, &MvObjectAttr::ColorSet_MvRapObject);
    return page;
}

QWidget* MvObjectAttr::BuildReferencesPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("m_pCtrlTabReferences"));
    auto* layout = new QVBoxLayout(page);
    m_pCtrlListViewReferences = new MvReferenceView(page);
    m_pCtrlListViewReferences->setObjectName(QStringLiteral("m_pCtrlListViewReferences"));
    layout->addWidget(m_pCtrlListViewReferences);

    // The menu and its actions belong to the dialog. The two actions are kept as members because
    // SelectedParameterChanged enables or disables them for the current row.
    m_pReferencesPopup = new QMenu(this);
    m_pEditReference = m_pReferencesPopup->addAction(LocalToQString("Edit reference"), this, &MvObjectAttr::EditReference);
    m_pEditReference->setData(1);
    m_pReferencesPopup->addSeparator();
    m_pRemoveReference = m_pReferencesPopup->addAction(LocalToQString("Remove reference"), this, &MvObjectAttr::RemoveReference);
    m_pRemoveReference->setData(2);

    connect(m_pCtrlListViewReferences, &MvListView::rightButtonPressed, this,
            &MvObjectAttr::ParametersRightButtonPressed);
    // The signal also carries the previous item, which the lambda drops.
    connect(m_pCtrlListViewReferences, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { SelectedParameterChanged(current); });
    return page;
}

void MvObjectAttr::FillTabs()
{
    MvRapObject* object = Object();
    if (!object)
        return;
    // The class page has to be filled before the common page: FillRapObjectPage may show the
    // colour that the class page holds, and for a text that colour is set only while its page is
    // filled. In the other order the colour fields would show a stale value.
    if (m_pClassPage)
        m_pClassPage->Fill(*object);
    FillRapObjectPage(*object);
    FillReferencesPage();
}

void MvObjectAttr::FillRapObjectPage(MvRapObject& object)
{
    m_pCtrlIsVisible_MvRapObject->setChecked(object.IsVisible.value);
    SetCurrent(m_pCtrlMount_MvRapObject, object.Mount.value);
    m_pCtrlLocalization_MvRapObject->setText(BandName(object.Localization.value));
    // The object stores edges, the fields show an origin and a size: l 100 and r 350 appear as X
    // 100 and Width 250, while r 40 gives Width -60. The subtraction is done in 64 bits, since the
    // difference of two ints may not fit into an int.
    const MvRect& pos = object.Pos;
    m_pCtrlPosX_MvRapObject->setText(QString::number(pos.l.value));
    m_pCtrlPosY_MvRapObject->setText(QString::number(pos.t.value));
    // Signed, so that an OK without changes leaves an inverted rectangle as it is.
    m_pCtrlPosWidth_MvRapObject->setText(QString::number(qint64(pos.r.value) - pos.l.value));
    m_pCtrlPosHeight_MvRapObject->setText(QString::number(qint64(pos.b.value) - pos.t.value));
    // A text shows its font colour there.
    MvColor* color = m_pClassPage ? m_pClassPage->ObjectColor() : nullptr;
    m_pColor->Show(color ? *color : object.Color);
    m_pCtrlCanResizeHeight_MvRapObject->setChecked(object.CanResizeHeight.value);
    m_pCtrlCanMoveMoveableObjects_MvRapObject->setChecked(object.CanMoveMoveableObjects.value);
}

// Lists the object's members by writing it as for a file, but into memory, and turning the result
// into rows. The objects recorded during the write go to the handler with the listing, so that a
// row can lead back to the member it shows.
void MvObjectAttr::FillReferencesPage()
{
    MvRapObject* object = Object();
    if (!object)
        return;
    // A text lists only the atom being edited, as the one where drawing resumes.
    auto* text = dynamic_cast<MvText*>(object);
    MvText::DrawProgress drawn;
    if (text) {
        // Without an edited atom the method ends before the listing is made, and rows already in
        // the list stay as they are.
        const auto atom = EditedAtom(m_pView, *text);
        if (atom == text->Atoms.end())
            return;
        // Setting the resume atom changes the text's draw progress, so the old progress is kept
        // and put back after the write. Without that, a later drawing of the text would start from
        // the edited atom.
        drawn = text->GetDrawProgress();
        text->SetResumeAtom(atom);
    }

    QByteArray listing;
    MvListedObjects listed;
    {
        // The inner block ends the stream and closes the buffer before the listing is parsed.
        // Recording is switched on ahead of Write, as the objects are noted while they are
        // written.
        QBuffer buffer(&listing);
        buffer.open(QIODevice::WriteOnly);
        MvObjectStream stream(&buffer, m_pView->Objects());
        stream.RecordListedObjects(&listed);
        object->Write(stream);
    }
    if (text)
        text->SetDrawProgress(drawn);

    MvXMLObjHandler handler(m_pCtrlListViewReferences, listed);
    handler.Parse(listing);
    m_pCtrlListViewReferences->SortByColumnText(0);
}

// True means that OK may close the dialog, also when there is no object to write to. False comes
// from the class page, such as a container name already in use; the common members are written by
// then and stay written.
bool MvObjectAttr::Apply()
{
    MvRapObject* object = Object();
    if (!object)
        return true;
    // This order matters for a text: ApplyRapObject puts the colour into the class page's copy,
    // and the page's Apply takes it from there into the text and the font.
    ApplyRapObject(*object);
    return !m_pClassPage || m_pClassPage->Apply(*object);
}

void MvObjectAttr::ApplyRapObject(MvRapObject& object)
{
    WriteIfChanged(object.IsVisible, m_pCtrlIsVisible_MvRapObject->isChecked());
    WriteIfChanged(object.Mount, m_pCtrlMount_MvRapObject->currentIndex());
    MvRect& pos = object.Pos;
    // The left and top edges go first, because the right and bottom ones are computed from their
    // new values. With l 100 and r 350, entering X 200 and leaving Width 250 gives r 450: the
    // object moves and keeps its size. The sum is formed in 64 bits and then converted to int.
    WriteIfChanged(pos.l, WholeTextInt(m_pCtrlPosX_MvRapObject->text()));
    WriteIfChanged(pos.t, WholeTextInt(m_pCtrlPosY_MvRapObject->text()));
    WriteIfChanged(pos.r, int(pos.l.value + qint64(WholeTextInt(m_pCtrlPosWidth_MvRapObject->text()))));
    WriteIfChanged(pos.b, int(pos.t.value + qint64(WholeTextInt(m_pCtrlPosHeight_MvRapObject->text()))));
    // The same choice as in FillRapObjectPage, so the colour goes back to where it was shown from.
    MvColor* color = m_pClassPage ? m_pClassPage->ObjectColor() : nullptr;
    m_pColor->Write(color ? *color : object.Color);
    WriteIfChanged(object.CanResizeHeight, m_pCtrlCanResizeHeight_MvRapObject->isChecked());
    WriteIfChanged(object.CanMoveMoveableObjects, m_pCtrlCanMoveMoveableObjects_MvRapObject->isChecked());
}

void MvObjectAttr::accept()
{
    // When the class page refuses its input the dialog stays open, so that the user can correct
    // it.
    if (Apply())
        QDialog::accept();
}

void MvObjectAttr::ColorSet_MvRapObject() { m_pColor->ChooseColor(); }

// The row and column of the press are not needed, as the menu's actions work on the selected row.
void MvObjectAttr::ParametersRightButtonPressed(QTreeWidgetItem*, const QPoint& globalPos, int)
{
    m_pReferencesPopup->popup(globalPos);
}

void MvObjectAttr::SelectedParameterChanged(QTreeWidgetItem* item)
{
    // The cast relies on the list holding MvMemberItem rows only. The item is null when no row is
    // current, and the actions then keep their last state.
    auto* row = static_cast<MvMemberItem*>(item);
    if (!row)
        return;
    m_pEditReference->setEnabled(row->IsExpandable());
    // -1 is the reference of an unbound member: with 7 the entry can be chosen, with -1 there is
    // nothing to remove.
    m_pRemoveReference->setEnabled(row->IsExpandable() && row->MemberObject()
                                   && row->MemberObject()->GetRef() != -1);
}

void MvObjectAttr::EditReference()
{
    MvParameterSelectDlg dialog(this, "References", true);
    // The result of exec is not looked at: a binding takes effect when SetReference is called, not
    // when the dialog closes.
    dialog.exec();
}

MvMemberItem* MvObjectAttr::SelectedRow() const
{
    if (!m_pCtrlListViewReferences)
        return nullptr;
    const QList<QTreeWidgetItem*> selected = m_pCtrlListViewReferences->selectedItems();
    // The list allows a single selection, so the first selected item is the only one.
    return selected.isEmpty() ? nullptr : static_cast<MvMemberItem*>(selected.first());
}

bool MvObjectAttr::SetReference(int id, const QString& type)
{
    MvMemberItem* row = SelectedRow();
    if (!row || !row->MemberObject())
        return false;
    // The type has to match the row's text exactly. A missing row or member fails above without a
    // message; only this mismatch is reported.
    if (type != row->TypeOrValue()) {
        QMessageBox::information(this, LocalToQString("Paginor"), LocalToQString("Incorrect type of the parameter."));
        return false;
    }
    SetBinding(row, id);
    return true;
}

// Unbinds the member by giving it the reference -1; the row itself stays in the list.
void MvObjectAttr::RemoveReference()
{
    MvMemberItem* row = SelectedRow();
    if (row && row->MemberObject())
        SetBinding(row, -1);
}
