// The demo's main window for widget tests: on the file device (A4, 300 dpi)
// whatever printers the machine has, its sample files found as the program
// finds them, and modal windows driven by timers.
#pragma once

#include "demo/DemoSupport.h"
#include "demo/Form1.h"
#include "engine/NQXPrinter.h"
#include "platform/widgets/ErrorHandling.h"
#include "platform/printer/Printer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace printvane;

// Once a modal window of class T is up (on top of any other), runs AStep on
// it. A window that does not come within 10 s fails the test, and whatever
// modal window is up then is closed so the test cannot hang.
template <class T>
void WhenModal(std::function<void(T&)> AStep)
{
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [AStep, started, poll] {
        if (auto* window = dynamic_cast<T*>(QApplication::activeModalWidget())) {
            QApplication::processEvents();
            AStep(*window);
            *poll = nullptr; // breaks the cycle
            return;
        }
        if (started->elapsed() > 10000) {
            ADD_FAILURE() << "the modal window did not open";
            if (QWidget* other = QApplication::activeModalWidget())
                other->close();
            *poll = nullptr;
            return;
        }
        QTimer::singleShot(20, *poll);
    };
    QTimer::singleShot(0, *poll);
}

// Records the messages the error handler would show, for its lifetime.
class TShownErrors {
public:
    TShownErrors()
        : FPrevious(SetErrorReporter([this](const QString& AMessage) { Messages << AMessage; }))
    {
    }
    ~TShownErrors() { SetErrorReporter(FPrevious); }
    QStringList Messages;

private:
    TErrorReporter FPrevious;
};

class DemoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallFontSubstitutes();
        FOldDir = QDir::currentPath();
        QDir::setCurrent(QStringLiteral(PRINTVANE_DEMO_DIR));
    }
    void TearDown() override
    {
        Form.reset();
        QDir::setCurrent(FOldDir);
    }
    template <class TForm = TForm1>
    TForm& MakeForm()
    {
        auto* form = new TForm;
        Form.reset(form);
        Form->NQXPrinter1->GetSysPrinter().SelectFileDevice(300);
        Form->NQXPrinter1->UpdatePrinterInfo(ChangeKinds({pcPrintableArea, pcPrinterSettings}));
        Form->show();
        return *form;
    }

    std::unique_ptr<TForm1> Form;

private:
    QString FOldDir;
};
