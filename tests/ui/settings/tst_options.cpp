#include "core/Settings.h"
#include "support/UiSupport.h"
#include "ui/common/MessageBox.h"
#include "ui/main/MainWindow.h"
#include "ui/settings/OptionsWindow.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace verdane;
using namespace verdane::test;

class TestOptions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // What is stored is shown, and written exactly as typed on OK (or Enter) only; every other way out keeps what is
    // stored, and opening it again while it is open keeps the edits.
    void aUserChangesTheOptions() {
        UiEnvironment env;
        Session s;
        OptionsWindow* window = nullptr;
        QLineEdit* service = nullptr;
        QLineEdit* folder = nullptr;
        auto open = [&] {
            action(s.main(), "mnuViewOptions")->trigger();
            window = s.main().optionsWindow();
            service = window->findChild<QLineEdit*>("txtmIRCService");
            folder = window->findChild<QLineEdit*>("txtDefaultFileExportDir");
        };
        auto click = [&](const char* button) {
            QTest::mouseClick(window->findChild<QPushButton*>(button), Qt::LeftButton);
        };
        auto closed = [&] { return QTest::qWaitFor([&] { return !s.main().optionsWindow(); }); };

        // Unchanged, OK writes both keys: the defaults no longer follow the system's.
        open();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QCOMPARE(QApplication::focusWidget()->objectName(), "cmdCancel");
        for (const char* next : {"cmdOK", "txtmIRCService", "txtDefaultFileExportDir", "txtLibraryServer", "cmdCancel"}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), next);
        }
        click("cmdOK");
        QVERIFY(closed());
        QVERIFY(settings::contains(settings::ChatServiceName) && settings::contains(settings::DefFileExportDir));
        QCOMPARE(settings::read(settings::DefFileExportDir), QDir::homePath());

        settings::write(settings::ChatServiceName, "stored");
        settings::write(settings::DefFileExportDir, "/stored");
        const std::function<void()> leave[] = {[&] { click("cmdCancel"); },
                                               [&] { window->close(); }, // the title bar's close
                                               [&] { QTest::keyClick(folder, Qt::Key_Escape); }};
        for (const auto& leaveIt : leave) {
            open();
            QCOMPARE(service->text(), "stored");
            QCOMPARE(folder->text(), "/stored");
            service->setText("edited");
            folder->setText("/edited");
            leaveIt();
            QVERIFY(closed());
            QCOMPARE(settings::read(settings::ChatServiceName), "stored");
            QCOMPARE(settings::read(settings::DefFileExportDir), "/stored");
        }

        open();
        service->setText(" /run/weechat_fifo_1 ");
        folder->clear();
        s.main().mnuViewOptions_Click();
        QCOMPARE(s.main().optionsWindow(), window);
        QCOMPARE(folder->text(), QString());
        QTest::keyClick(folder, Qt::Key_Return);
        QVERIFY(closed());
        QCOMPARE(settings::read(settings::ChatServiceName), " /run/weechat_fifo_1 ");
        open();
        QCOMPARE(service->text(), " /run/weechat_fifo_1 ");
        QCOMPARE(folder->text(), QString());
    }

    // A team library's address is stored for the next start, never one holding a password, and no box repeats one.
    // Refused, the window stays open with what was typed.
    void teamLibraryAddress() {
        UiEnvironment env;
        const QString old = "postgresql://old@db/vb";
        const struct {
            QString typed, stored, said;
        } cases[] = {
            {" postgresql://team@db.example/vb ", "postgresql://team@db.example/vb", "from its next start"},
            {"", "", "the two files again"},
            {"postgresql://team:Secret-4@db.example/vb", old, "holds a password"},
            {"postgresql://team@db.example/vb?password=Secret-4", old, "holds a password"},
            {"db.example", old, "postgresql://"},
        };
        for (const auto& c : cases) {
            settings::write(settings::LibraryServer, old);
            MessageBox::clearShown();
            Session s;
            action(s.main(), "mnuViewOptions")->trigger();
            OptionsWindow* window = s.main().optionsWindow();
            auto* server = child<QLineEdit>(window, "txtLibraryServer");
            QCOMPARE(server->text(), old);
            server->setText(c.typed);
            QTest::mouseClick(child<QPushButton>(window, "cmdOK"), Qt::LeftButton);
            const QStringList said = MessageBox::shownTexts();
            QVERIFY2(said.size() == 1 && said[0].contains(c.said) && !said[0].contains("Secret-4"),
                     qPrintable(said.join('|')));
            QCOMPARE(window->isVisible(), c.stored != c.typed.trimmed());
            QCOMPARE(settings::read(settings::LibraryServer), c.stored);
        }
    }
};

QTEST_MAIN(TestOptions)
#include "tst_options.moc"
