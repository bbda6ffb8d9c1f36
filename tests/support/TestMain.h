#pragma once

#include <QLocale>
#include <QTest>

#ifdef QT_WIDGETS_LIB
#include <QApplication>
using QuorlenTestApplication = QApplication;
#else
#include <QCoreApplication>
using QuorlenTestApplication = QCoreApplication;
#endif

// The main of every test executable: offscreen windows, a fixed locale (en_US unless the suite
// sets another), no user settings. A suite that links Qt Widgets (it tests windows) runs in a
// widget application; every other suite, and so every suite of the layers below the windows, runs
// without one.
#define QUORLEN_TEST_MAIN(TestClass)                                                                                   \
    int main(int argc, char* argv[])                                                                                   \
    {                                                                                                                  \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                                            \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                                                   \
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));                                         \
        QuorlenTestApplication app(argc, argv);                                                                        \
        QCoreApplication::setAttribute(Qt::AA_Use96Dpi, true);                                                         \
        TestClass tc;                                                                                                  \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }
