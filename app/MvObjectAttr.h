#pragma once

#include <QDialog>
#include <QString>

class MvClassPage;
class MvColorGroup;
class MvMemberItem;
class MvPaginorView;
class MvRapObject;
class MvReferenceView;
class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QPoint;
class QPushButton;
class QTabWidget;
class QTreeWidgetItem;
class QWidget;

// The attributes of the one object selected on the canvas: the members every
// page object has, the binding of its members to report parameters, and the
// page of its class. Apply and OK write into the object; bindings are made
// at once.
class MvObjectAttr : public QDialog
{
    Q_OBJECT

public:
    // Without a single selected object on the canvas the dialog stays empty.
    explicit MvObjectAttr(MvPaginorView* parent, const char* name = nullptr, bool modal = false,
                          Qt::WindowFlags flags = {});

    void accept() override;

    void FillTabs();
    void FillReferencesPage();
    // Binds the member of the selected row to the parameter when the types
    // agree; false (after a message on a type mismatch) when nothing was bound.
    bool SetReference(int id, const QString& type);

    MvReferenceView* ReferenceView() const { return m_pCtrlListViewReferences; }

public slots:
    bool Apply();
    void ColorSet_MvRapObject();
    void ParametersRightButtonPressed(QTreeWidgetItem* item, const QPoint& globalPos, int column);
    void SelectedParameterChanged(QTreeWidgetItem* item);
    void EditReference();
    void RemoveReference();

private:
    // The selected object; null without a single selection.
    MvRapObject* Object() const;
    QWidget* BuildRapObjectPage();
    QWidget* BuildReferencesPage();
    void FillRapObjectPage(MvRapObject& object);
    void ApplyRapObject(MvRapObject& object);
    MvMemberItem* SelectedRow() const;

    MvPaginorView* m_pView;
    QTabWidget* m_pCtrlTabWidget = nullptr;
    QPushButton* m_pCtrlButtonApply = nullptr;
    QPushButton* mPCtrlbuttonOk = nullptr;
    QPushButton* mPCtrlButtonCancel = nullptr;

    // Report object
    QCheckBox* m_pCtrlIsVisible_MvRapObject = nullptr;
    QComboBox* m_pCtrlMount_MvRapObject = nullptr;
    QLineEdit* m_pCtrlLocalization_MvRapObject = nullptr;
    QLineEdit* m_pCtrlPosX_MvRapObject = nullptr;
    QLineEdit* m_pCtrlPosY_MvRapObject = nullptr;
    QLineEdit* m_pCtrlPosWidth_MvRapObject = nullptr;
    QLineEdit* m_pCtrlPosHeight_MvRapObject = nullptr;
    MvColorGroup* m_pColor = nullptr;
    QCheckBox* m_pCtrlCanResizeHeight_MvRapObject = nullptr;
    QCheckBox* m_pCtrlCanMoveMoveableObjects_MvRapObject = nullptr;

    // References
    MvReferenceView* m_pCtrlListViewReferences = nullptr;
    QMenu* m_pReferencesPopup = nullptr;
    QAction* m_pEditReference = nullptr;
    QAction* m_pRemoveReference = nullptr;

    MvClassPage* m_pClassPage = nullptr;
};
