// TListView: a report-style list with captioned columns and items with
// sub-items, as a Qt widget that is also a component (tasks refer to it by
// name and are told when it goes).
#pragma once

#include "platform/object/Component.h"
#include "platform/object/LibraryExport.h"

#include <QTreeWidget>

namespace printvane {

class PRINTVANE_EXPORT TListView : public QTreeWidget, public TComponent {
    Q_OBJECT
public:
    explicit TListView(TComponent* AOwner = nullptr, QWidget* AParent = nullptr);
    ~TListView() override;

    int ColumnCount() const { return static_cast<int>(FColumns.size()); }
    // A column with automatic width.
    void AddColumn(const QString& ACaption);
    QString ColumnCaption(int AIndex) const;
    void ClearColumns();

    int ItemCount() const { return topLevelItemCount(); }
    // An item with its caption and sub-items; returns its index.
    int AddItem(const QString& ACaption, const QStringList& ASubItems = {});
    QString ItemCaption(int AIndex) const;
    int SubItemCount(int AIndex) const;
    // Raises EListError for an index beyond the item's sub-items.
    QString SubItem(int AIndex, int ASubIndex) const;
    void ClearItems();

    const TClassInfo& ClassInfo() const override;
    static const TClassInfo& StaticClassInfo();

private:
    void ShowColumns();

    QStringList FColumns;
    std::vector<QStringList> FSubItems; // by item, beyond what the columns show
};

} // namespace printvane
