// Driving modal windows from a test: a script runs on the next modal window
// (or pop-up menu) once it shows, from a timer, while the code under test
// sits in its exec(). A window that never shows fails the test and every
// modal window left is closed, so a broken flow cannot hang the run.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace dialogtest {

// Runs AScript on the modal window whose object name (or, failing that,
// class name) is AName, once it is the active modal window and visible.
inline void WhenModal(const QString& AName, std::function<void(QWidget*)> AScript, int ATimeoutMs = 15000)
{
    auto* timer = new QTimer(qApp);
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        QWidget* w = QApplication::activeModalWidget();
        const bool match = w && w->isVisible()
                           && (w->objectName() == AName || QString::fromLatin1(w->metaObject()->className()) == AName);
        if (!match && clock->elapsed() < ATimeoutMs)
            return;
        timer->stop();
        timer->deleteLater();
        delete clock;
        if (!match) {
            ADD_FAILURE() << "no modal window " << AName.toStdString() << " appeared";
            while (QWidget* m = QApplication::activeModalWidget()) {
                if (auto* d = qobject_cast<QDialog*>(m))
                    d->reject();
                else
                    m->close();
                QApplication::processEvents();
            }
            return;
        }
        // Shortcuts reach only the active window.
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w, 2000)) << AName.toStdString();
        AScript(w);
    });
    timer->start(20);
}

// The same for the open pop-up menu.
inline void WhenPopup(std::function<void(QMenu*)> AScript, int ATimeoutMs = 15000)
{
    auto* timer = new QTimer(qApp);
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!(menu && menu->isVisible()) && clock->elapsed() < ATimeoutMs)
            return;
        timer->stop();
        timer->deleteLater();
        delete clock;
        if (!menu) {
            ADD_FAILURE() << "no pop-up menu appeared";
            return;
        }
        AScript(menu);
    });
    timer->start(20);
}

template <typename T>
T* Child(QWidget* AParent, const char* AName)
{
    T* c = AParent->findChild<T*>(QString::fromLatin1(AName));
    EXPECT_NE(c, nullptr) << "no child " << AName;
    return c;
}

inline void Click(QWidget* AWidget)
{
    ASSERT_NE(AWidget, nullptr);
    QTest::mouseClick(AWidget, Qt::LeftButton, Qt::NoModifier, AWidget->rect().center());
}

// Replaces a line edit's text as a user does: select all, type.
inline void Retype(QWidget* AEdit, const QString& AText)
{
    ASSERT_NE(AEdit, nullptr);
    AEdit->setFocus();
    QTest::keyClick(AEdit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(AEdit, Qt::Key_Delete);
    QTest::keyClicks(AEdit, AText);
}

// Writes a picture of AWidget under the build tree's screenshots folder.
inline void Screenshot(QWidget* AWidget, const QString& AName)
{
#ifdef PRINTVANE_SCREENSHOTS
    QDir().mkpath(QStringLiteral(PRINTVANE_SCREENSHOTS));
    AWidget->grab().save(QStringLiteral(PRINTVANE_SCREENSHOTS "/") + AName + QStringLiteral(".png"));
#else
    (void)AWidget;
    (void)AName;
#endif
}

// The same for a window with its open pop-up menu painted where it shows.
inline void ScreenshotWithPopup(QWidget* AWindow, QWidget* APopup, const QString& AName)
{
#ifdef PRINTVANE_SCREENSHOTS
    QPixmap shot = AWindow->grab();
    const QPoint at = APopup->mapToGlobal(QPoint(0, 0)) - AWindow->mapToGlobal(QPoint(0, 0));
    QPixmap canvas(shot.size().expandedTo(QSize(at.x() + APopup->width(), at.y() + APopup->height())));
    canvas.fill(Qt::white);
    QPainter p(&canvas);
    p.drawPixmap(0, 0, shot);
    p.drawPixmap(at, APopup->grab());
    p.end();
    QDir().mkpath(QStringLiteral(PRINTVANE_SCREENSHOTS));
    canvas.save(QStringLiteral(PRINTVANE_SCREENSHOTS "/") + AName + QStringLiteral(".png"));
#else
    (void)AWindow;
    (void)APopup;
    (void)AName;
#endif
}

} // namespace dialogtest
