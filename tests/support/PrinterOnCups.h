// A suite printer on the CUPS PDF queue, with British English number formats;
// the test is skipped when ./run started no CUPS printer.
#pragma once

#include "engine/NQXPrinter.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

struct PrinterOnCups : ::testing::Test {
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("PRINTVANE_CUPS_PRINTER"))
            GTEST_SKIP() << "no CUPS printer (run as root through ./run test)";
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        Printer = std::make_unique<printvane::TNQXPrinter>(nullptr);
        ASSERT_TRUE(Printer->IsSysPrinterValid());
    }
    void TearDown() override
    {
        if (Printer && Printer->PagesPrepared())
            Printer->FinalizePages();
        Printer.reset();
        QLocale::setDefault(QLocale::c());
    }
    // Derived fixtures set up their own parts only when this returns true.
    bool Ready() const { return !IsSkipped() && !HasFatalFailure(); }

    std::unique_ptr<printvane::TNQXPrinter> Printer;
};

} // namespace testsupport
