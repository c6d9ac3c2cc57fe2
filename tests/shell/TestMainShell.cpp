/*
 * Runs all shell tests inside one TQuorvidApplication, on Qt's offscreen platform unless
 * QT_QPA_PLATFORM already names one.
 */
#include "QuorvidApplication.h"
#include "TestEnvironment.h"

#include <clocale>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    TQuorvidApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    ResetDoubles();
    return RUN_ALL_TESTS();
}
