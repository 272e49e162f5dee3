#pragma once

// What the tests of the attribute dialogs share: a designer's canvas with
// objects and the globals put back afterwards, and the user's ways of
// working a dialog (typing, clicking, choosing, the context menu).

#include "MvGuiGlobals.h"
#include "MvModalAnswer.h"
#include "MvPaginorView.h"
#include "MvPaper.h"
#include "MvQtRapObjects.h"
#include "MvScreenshots.h"
#include "MvTypeRegistry.h"
#include "MvTypeTable.h"
#include "MvViewerPagePainter.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QHeaderView>
#include <QTest>
#include <QTreeWidget>

#include <memory>

// The report's globals as they were, after each test.
struct DialogGlobalsGuard
{
    DialogGlobalsGuard() : paper(g_CurrentPaper), attributes(g_CurrentExeAttr)
    {
        InitTypeRegistryOnce();
        g_Modified = false;
    }
    ~DialogGlobalsGuard()
    {
        g_CurrentPaper = paper;
        g_CurrentExeAttr = attributes;
        g_DirectPointsDx = 50;
        g_DirectPointsDy = 50;
        g_FontName = QStringLiteral("Helvetica");
        g_FontStyle = QString();
        g_FontSize = 8;
        g_FontColor = QColor(0, 0, 0);
        g_Modified = false;
    }
    static void InitTypeRegistryOnce()
    {
        if (TypeRegistry().empty())
            InitTypeRegistry();
    }
    MvPaper paper;
    MvExeAttr attributes;
};

// The header of a sorted list looks as that of a list that is not sorted:
// the same labels, widths and font, and no sort mark.
inline void ExpectNoSortMark(QTreeWidget* list)
{
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isSortingEnabled());
    EXPECT_FALSE(list->header()->isSortIndicatorShown());
    QTreeWidget plain;
    plain.setFont(list->font());
    plain.setColumnCount(list->columnCount());
    QStringList labels;
    for (int i = 0; i < list->columnCount(); ++i)
        labels << list->headerItem()->text(i);
    plain.setHeaderLabels(labels);
    plain.header()->setStretchLastSection(list->header()->stretchLastSection());
    plain.header()->setSectionsClickable(list->header()->sectionsClickable());
    for (int i = 0; i < list->columnCount(); ++i)
        plain.setColumnWidth(i, list->columnWidth(i));
    plain.resize(list->size());
    plain.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
    plain.header()->resize(list->header()->size());
    EXPECT_EQ(list->header()->grab().toImage(), plain.header()->grab().toImage());
}

// A canvas with the report's objects; the object dialogs are opened on it.
class DesignCanvas
{
public:
    DesignCanvas() : m_pView(std::make_unique<MvPaginorView>(nullptr, std::make_unique<MvViewerPagePainter>()))
    {
        m_pView->resize(800, 600);
        m_pView->ApplyPaper();
    }
    MvPaginorView& View() { return *m_pView; }
    MvQtRapObjects& Objects() { return *m_pView->Objects(); }

    // Adds an object to its band and returns it, still owned by the canvas.
    template <typename T>
    T* Add(T* object, int band = BandBody)
    {
        object->Localization.value = band;
        Objects().AddToBand(std::unique_ptr<MvRapObject>(object));
        return object;
    }
    MvRapObjectList::iterator Find(MvRapObject* object)
    {
        for (auto it = Objects().Begin(); it != Objects().End(); ++it)
            if (it->get() == object)
                return it;
        return Objects().End();
    }
    void Select(MvRapObject* object) { m_pView->Selection().SelectObject(Find(object)); }

private:
    std::unique_ptr<MvPaginorView> m_pView;
};

template <typename T>
T* Child(QWidget* parent, const char* name)
{
    T* child = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// Replaces the text of a line edit by typing, as the user would.
inline void TypeInto(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// A check box or radio button takes clicks only on its indicator and label,
// which sit at its left.
inline void Click(QAbstractButton* button)
{
    if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button))
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    else
        QTest::mouseClick(button, Qt::LeftButton);
}

// Brings a tab to the front by clicking its tab.
inline void ShowTab(QTabWidget* tabs, const QString& caption)
{
    QTabBar* bar = tabs->tabBar();
    for (int i = 0; i < bar->count(); ++i)
        if (bar->tabText(i) == caption) {
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
            return;
        }
    ADD_FAILURE() << "no tab " << caption.toStdString();
}

// Chooses an item of a combo box with the keyboard, which activates it.
inline void Choose(QComboBox* combo, int index)
{
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->currentIndex(), index);
}

// Selects a row of a list view with a click, opening the rows above it.
inline void ClickRow(QTreeWidget* list, QTreeWidgetItem* row, Qt::MouseButton button = Qt::LeftButton)
{
    for (QTreeWidgetItem* up = row->parent(); up; up = up->parent())
        up->setExpanded(true);
    list->scrollToItem(row);
    QTest::mouseClick(list->viewport(), button, {}, list->visualItemRect(row).center());
}

// Right-clicks the list and chooses an entry of the popup that opens.
inline void ChooseFromPopup(QTreeWidget* list, QPoint at, const QString& entry)
{
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, at);
    QMenu* popup = nullptr;
    for (QMenu* menu : list->window()->findChildren<QMenu*>())
        if (menu->isVisible())
            popup = menu;
    ASSERT_NE(popup, nullptr);
    for (QAction* action : popup->actions())
        if (action->text() == entry) {
            QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(action).center());
            return;
        }
    ADD_FAILURE() << "no entry " << entry.toStdString();
}

// The row under parent whose first column reads name.
template <typename Row = QTreeWidgetItem>
Row* ChildRow(QTreeWidgetItem* parent, const QString& name)
{
    for (int i = 0; parent && i < parent->childCount(); ++i)
        if (parent->child(i)->text(0) == name)
            return static_cast<Row*>(parent->child(i));
    return nullptr;
}

inline MvRaportParameter MakeParameter(const QString& name, int id, const QString& type = QStringLiteral("string"),
                                       const QString& description = QString())
{
    MvRaportParameter parameter;
    parameter.Name = name;
    parameter.Id = id;
    parameter.Type = type;
    parameter.Description = description;
    return parameter;
}

inline QStringList Column(QTreeWidget* list, int column)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(column);
    return texts;
}

// Saves what the dialog shows into the build tree, for a person to look at.
inline void SaveScreenshot(QWidget* dialog, const QString& fileName)
{
    QApplication::processEvents();
    EXPECT_TRUE(dialog->grab().save(ScreenshotPath(fileName)));
}
