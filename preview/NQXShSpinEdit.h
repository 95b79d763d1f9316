// TNQXShSpinEdit: an integer edit with up and down buttons. MaxValue only
// moves above MinValue and MinValue only below MaxValue; shrinking the range
// past the value clamps it. Reading Value parses the text (text that is no
// number reads as MinValue and is replaced by it); OnChange fires on every
// change of the text, programmatic ones included.
#pragma once

#include "platform/object/LibraryExport.h"

#include <QWidget>

#include <functional>

class QLineEdit;
class QToolButton;

namespace printvane {

class PRINTVANE_EXPORT TNQXShSpinEdit : public QWidget {
public:
    explicit TNQXShSpinEdit(QWidget* AParent = nullptr);

    int MinValue() const { return FMinValue; }
    void SetMinValue(int AValue);
    int MaxValue() const { return FMaxValue; }
    void SetMaxValue(int AValue);
    int Value();
    void SetValue(int AValue);
    QString Text() const;
    void SetText(const QString& AValue);

    void SetOnChange(std::function<void()> AValue) { FOnChange = std::move(AValue); }
    QLineEdit* Edit() const { return FEdit; }
    QToolButton* UpButton() const { return FUp; }
    QToolButton* DownButton() const { return FDown; }

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    int Clamp(int AValue) const;
    void Step(int ADelta);

    QLineEdit* FEdit;   // child widget
    QToolButton* FUp;   // child widget
    QToolButton* FDown; // child widget
    int FMinValue = 0;
    int FMaxValue = 100;
    std::function<void()> FOnChange;
};

} // namespace printvane
