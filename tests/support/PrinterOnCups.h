// Test fixtures around a suite printer: the tear-down they share, and one on
// the CUPS PDF queue, skipped when ./run started no CUPS printer.
#pragma once

#include "engine/NQXPrinter.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

// A suite printer made by the derived fixture's SetUp, with British English
// number formats set there too; both undone here, prepared pages released.
struct PrinterFixture : ::testing::Test {
    void TearDown() override
    {
        if (Printer && Printer->PagesPrepared())
            Printer->FinalizePages();
        Printer.reset();
        QLocale::setDefault(QLocale::c());
    }

    std::unique_ptr<printvane::TNQXPrinter> Printer;
};

struct PrinterOnCups : PrinterFixture {
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("PRINTVANE_CUPS_PRINTER"))
            GTEST_SKIP() << "no CUPS printer (run as root through ./run test)";
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        Printer = std::make_unique<printvane::TNQXPrinter>(nullptr);
        ASSERT_TRUE(Printer->IsSysPrinterValid());
    }
    // Derived fixtures set up their own parts only when this returns true.
    bool Ready() const { return !IsSkipped() && !HasFatalFailure(); }
};

} // namespace testsupport
