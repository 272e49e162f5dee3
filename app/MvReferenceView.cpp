/*
 * Shows an object's members as a tree whose cells are worked out when the view asks for them.
 * MvMemberItem::data reads the object's Ref id and looks the parameter up in g_CurrentExeAttr, so
 * no binding text is stored in the row and a Repaint is enough after a change. The icons are kept
 * once, in the view, and rows reach them through their tree.
 */
#include "MvReferenceView.h"

#include "MvAppImages.h"
#include "MvGuiGlobals.h"
#include "MvObject.h"

#include <QFont>

MvReferenceView::MvReferenceView(QWidget* parent)
    : MvListView(parent),
      m_oClosed(MvAppImages::ReferenceClosedImage()),
      m_oOpen(MvAppImages::ReferenceOpenImage()),
      m_oValue(MvAppImages::ReferenceValueImage())
{
    setFont(QFont(QStringLiteral("Arial"), 10));
    setIconSize(QSize(18, 18));
    SetColumns({{"Objects tree", 250}, {"Type", 80}, {"Reference", 100}, {"Ref. type", 80}, {"Description", 100}});
    // The icon follows the row's open state.
    auto repaint = [](QTreeWidgetItem* item) { static_cast<MvMemberItem*>(item)->Repaint(); };
    // The cast is unchecked, so every row of this view must be an MvMemberItem.
    connect(this, &QTreeWidget::itemExpanded, this, repaint);
    connect(this, &QTreeWidget::itemCollapsed, this, repaint);
}

MvMemberItem::MvMemberItem(const QString& member, const QString& typeOrValue, bool expandable)
    : m_oMember(member), m_oTypeOrValue(typeOrValue), m_bExpandable(expandable)
{
    // A type row shows its expand mark even while it has no rows under it.
    setChildIndicatorPolicy(expandable ? ShowIndicator : DontShowIndicatorWhenChildless);
}

QVariant MvMemberItem::data(int column, int role) const
{
    if (role == Qt::DecorationRole) {
        // A row not yet added to a tree has no view to take icons from and gets none.
        const auto* tree = static_cast<const MvReferenceView*>(treeWidget());
        if (column != 0 || !tree)
            return QVariant();
        if (!m_bExpandable)
            return tree->ValueIcon();
        return isExpanded() ? tree->OpenIcon() : tree->ClosedIcon();
    }
    if (role != Qt::DisplayRole)
        return QTreeWidgetItem::data(column, role);
    switch (column) {
    case 0: return m_oMember;
    case 1: return m_oTypeOrValue;
    case 2:
    case 3:
    case 4: {
        // A row without an object, or with Ref -1, is unbound and leaves these three columns
        // empty.
        if (!m_pObject || m_pObject->GetRef() == -1)
            return QString();
        const int id = m_pObject->GetRef();
        if (column == 2)
            return g_CurrentExeAttr.ParameterName(id);
        return column == 3 ? g_CurrentExeAttr.ParameterType(id) : g_CurrentExeAttr.ParameterDescription(id);
    }
    default: return QString();
    }
}
