/*
 * Builds an integer spin edit from a line edit and a stacked pair of arrow buttons, and keeps the
 * value only as the edit's text. Button clicks and the Up/Down keys both go through Step, which
 * reads Value, adds the delta and writes back through SetValue's clamp. Every resulting text
 * change fires OnChange.
 */
#include "preview/NQXShSpinEdit.h"

#include "platform/widgets/ErrorHandling.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace printvane {

TNQXShSpinEdit::TNQXShSpinEdit(QWidget* AParent)
    : QWidget(AParent)
    , FEdit(new QLineEdit(this))
    , FUp(new QToolButton(this))
    , FDown(new QToolButton(this))
{
    // The pattern allows an optional minus and at most nine digits, so a typed number always fits
    // in an int. An empty text or a lone "-" still passes, and Value then reads it as MinValue.
    FEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d{0,9}")), FEdit));
    FEdit->installEventFilter(this);
    FUp->setArrowType(Qt::UpArrow);
    FDown->setArrowType(Qt::DownArrow);
    auto* buttons = new QVBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    for (QToolButton* b : {FUp, FDown}) {
        // The buttons take no focus, so clicking them leaves the caret in the edit; auto-repeat
        // keeps stepping while a button is held.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        b->setFixedWidth(14);
        buttons->addWidget(b);
    }
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(FEdit);
    row->addLayout(buttons);
    setFocusProxy(FEdit);
    FEdit->setText(QString::number(FMinValue));
    // setText emits textChanged too, so OnChange also fires for SetValue and for Value's
    // replacement of bad text.
    connect(FEdit, &QLineEdit::textChanged, this, [this] {
        if (FOnChange)
            GuardedCall(FOnChange);
    });
    connect(FUp, &QToolButton::clicked, this, [this] { Step(1); });
    connect(FDown, &QToolButton::clicked, this, [this] { Step(-1); });
}

QSize TNQXShSpinEdit::sizeHint() const
{
    // AutoSize: the height follows the font.
    return QSize(width() > 0 ? width() : 50, FEdit->sizeHint().height());
}

int TNQXShSpinEdit::Clamp(int AValue) const
{
    // With equal bounds the value passes unchanged; otherwise, with the range 0..100, 150 becomes
    // 100 and -3 becomes 0.
    if (FMinValue == FMaxValue)
        return AValue;
    return std::clamp(AValue, FMinValue, FMaxValue);
}

void TNQXShSpinEdit::SetMinValue(int AValue)
{
    // A minimum that would reach the maximum is ignored: with a maximum of 100, SetMinValue(100)
    // changes nothing.
    if (AValue == FMinValue || AValue >= FMaxValue)
        return;
    FMinValue = AValue;
    if (Value() < FMinValue)
        SetValue(FMinValue);
}

void TNQXShSpinEdit::SetMaxValue(int AValue)
{
    if (AValue == FMaxValue || AValue <= FMinValue)
        return;
    FMaxValue = AValue;
    if (Value() > FMaxValue)
        SetValue(FMaxValue);
}

int TNQXShSpinEdit::Value()
{
    bool ok = false;
    const int value = FEdit->text().toInt(&ok);
    if (ok)
        return value;
    // Unparsable text is overwritten at read time, which fires OnChange from inside a getter.
    FEdit->setText(QString::number(FMinValue));
    return FMinValue;
}

void TNQXShSpinEdit::SetValue(int AValue)
{
    const QString text = QString::number(Clamp(AValue));
    // Writing only a different text keeps OnChange quiet when the clamped value is already shown.
    if (text != FEdit->text())
        FEdit->setText(text);
}

QString TNQXShSpinEdit::Text() const
{
    return FEdit->text();
}

void TNQXShSpinEdit::SetText(const QString& AValue)
{
    FEdit->setText(AValue);
}

void TNQXShSpinEdit::Step(int ADelta)
{
    // At 100 with a maximum of 100, Step(1) asks for 101, the clamp gives 100, the text is
    // unchanged and OnChange does not fire.
    SetValue(Value() + ADelta);
}

bool TNQXShSpinEdit::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AWatched == FEdit && AEvent->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(AEvent)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            GuardedCall([&] { Step(key == Qt::Key_Up ? 1 : -1); });
            // Returning true consumes the arrow key, so the line edit never sees it.
            return true;
        }
    }
    return QWidget::eventFilter(AWatched, AEvent);
}

} // namespace printvane
