#pragma once
// A plain-style table: one section, rows of fixed heights asked of the delegate, cells made
// by the data source. It asks for its cells when first laid out (or on reloadData) and
// scrolls when the rows are taller than its frame.

#include <memory>
#include <vector>

#include "views/ui_label.h"
#include "views/ui_scroll_view.h"

namespace views {

class UITableView;

enum class UITableViewStyle { Plain, Grouped };
enum class UITableViewCellStyle { Default };
enum class UITableViewCellSelectionStyle { Blue, Gray, None };

struct NSIndexPath {
    int section = 0;
    int row = 0;
};

class UITableViewCell : public UIView {
public:
    UITableViewCell(UITableViewCellStyle style, std::string reuseIdentifier);
    static std::shared_ptr<UITableViewCell> create(UITableViewCellStyle style,
                                                   std::string reuseIdentifier) {
        return std::make_shared<UITableViewCell>(style, std::move(reuseIdentifier));
    }
    std::string className() const override { return "UITableViewCell"; }
    UIView& contentView() { return *content_; }
    const UIView& contentView() const { return *content_; }
    void setSelectionStyle(UITableViewCellSelectionStyle s) { selection_ = s; }
    UITableViewCellSelectionStyle selectionStyle() const { return selection_; }
    const std::string& reuseIdentifier() const { return reuse_; }
    /// The texts of the labels in the content view, in order (for the state dump).
    std::vector<std::string> labelTexts() const;
    /// Keeps the content view filling the cell (the table sets cells' frames).
    void layoutSubviews();
    void draw(platform::Renderer& renderer, platform::Point superOrigin) override;

private:
    std::shared_ptr<UIView> content_;
    UITableViewCellSelectionStyle selection_ = UITableViewCellSelectionStyle::Blue;
    std::string reuse_;
};

class UITableViewDataSource {
public:
    virtual ~UITableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(UITableView&) { return 1; }
    virtual int numberOfRowsInSection(UITableView& table, int section) = 0;
    virtual std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table,
                                                                   NSIndexPath path) = 0;
};

class UITableViewDelegate {
public:
    virtual ~UITableViewDelegate() = default;
    virtual float heightForRowAtIndexPath(UITableView&, NSIndexPath) { return 44; }
};

class UITableView : public UIScrollView {
public:
    UITableView(platform::Rect frame, UITableViewStyle style);
    static std::shared_ptr<UITableView> create(platform::Rect frame, UITableViewStyle style) {
        return std::make_shared<UITableView>(frame, style);
    }
    std::string className() const override { return "UITableView"; }

    /// Neither is owned: a table whose data source is gone shows the rows it has, and one
    /// whose delegate is gone makes its rows 44 points tall.
    void setDataSource(std::weak_ptr<UITableViewDataSource> source) { source_ = std::move(source); }
    void setDelegate(std::weak_ptr<UITableViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    UITableViewStyle style() const { return style_; }
    void reloadData();
    /// The cells made so far, row by row.
    const std::vector<std::shared_ptr<UITableViewCell>>& visibleCells() const { return cells_; }

    /// Asks the data source for its rows once (again after reloadData).
    void layoutIfNeeded();
    int numberOfRows() const { return static_cast<int>(cells_.size()); }

    bool touchesBegan(const std::vector<UITouch>& touches) override;
    void draw(platform::Renderer& renderer, platform::Point superOrigin) override;
    void describe(FieldVisitor& out) const override;

private:
    UITableViewStyle style_;
    std::weak_ptr<UITableViewDataSource> source_;
    std::weak_ptr<UITableViewDelegate> delegate_;
    std::vector<std::shared_ptr<UITableViewCell>> cells_;
    bool laidOut_ = false;
};

}  // namespace views
