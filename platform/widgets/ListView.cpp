/*
 * Pairs a tree widget's top-level rows with column captions and per-item sub-item lists kept in
 * the class's own containers. AddColumn and ClearColumns rebuild the header through ShowColumns.
 * AddItem puts the caption and sub-items in a new row and also records the sub-items at the same
 * index in FSubItems. Readers check their indices and raise EListError. The class info, with a
 * factory that makes an owned instance, is registered once during static initialization.
 */
#include "platform/widgets/ListView.h"

#include "platform/object/ClassInfo.h"
#include "platform/object/Exception.h"

#include <QHeaderView>

namespace printvane {

namespace {
const bool kRegistered = [] {
    RegisterClass(TListView::StaticClassInfo());
    return true;
}();
} // namespace

TListView::TListView(TComponent* AOwner, QWidget* AParent)
    : QTreeWidget(AParent)
    , TComponent(AOwner)
{
    (void)kRegistered;
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    ShowColumns();
}

TListView::~TListView()
{
    BeforeDestruction();
}

void TListView::AddColumn(const QString& ACaption)
{
    FColumns << ACaption;
    ShowColumns();
}

QString TListView::ColumnCaption(int AIndex) const
{
    if (AIndex < 0 || AIndex >= FColumns.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
    return FColumns.at(AIndex);
}

void TListView::ClearColumns()
{
    FColumns.clear();
    ShowColumns();
}

void TListView::ShowColumns()
{
    // The tree needs at least one column to show items, so with no captions it still gets one
    // column, and the header is hidden.
    setColumnCount(std::max<int>(1, static_cast<int>(FColumns.size())));
    setHeaderLabels(FColumns);
    header()->setVisible(!FColumns.isEmpty());
}

int TListView::AddItem(const QString& ACaption, const QStringList& ASubItems)
{
    auto* item = new QTreeWidgetItem(QStringList{ACaption} + ASubItems); // owned by the tree
    addTopLevelItem(item);
    // Each top-level item has the FSubItems entry of the same index; AddItem and ClearItems keep
    // the two in step.
    FSubItems.push_back(ASubItems);
    return topLevelItemCount() - 1;
}

QString TListView::ItemCaption(int AIndex) const
{
    const QTreeWidgetItem* item = topLevelItem(AIndex);
    if (!item)
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
    return item->text(0);
}

int TListView::SubItemCount(int AIndex) const
{
    if (AIndex < 0 || AIndex >= static_cast<int>(FSubItems.size()))
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
    return static_cast<int>(FSubItems[AIndex].size());
}

QString TListView::SubItem(int AIndex, int ASubIndex) const
{
    // SubItemCount checks AIndex first, so a bad item index raises with AIndex in the message and
    // a bad sub-index with ASubIndex.
    if (ASubIndex < 0 || ASubIndex >= SubItemCount(AIndex))
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(ASubIndex));
    return FSubItems[AIndex][ASubIndex];
}

void TListView::ClearItems()
{
    clear();
    FSubItems.clear();
}

const TClassInfo& TListView::StaticClassInfo()
{
    static const TClassInfo info{QStringLiteral("TListView"), &TComponent::StaticClassInfo(), {},
                                 [](TComponent* AOwner) -> TComponent* { return new TListView(AOwner); }};
    return info;
}

const TClassInfo& TListView::ClassInfo() const
{
    return StaticClassInfo();
}

} // namespace printvane
