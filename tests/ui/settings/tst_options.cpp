#include "core/Settings.h"
#include "support/UiSupport.h"
#include "ui/common/MessageBox.h"
#include "ui/main/MainWindow.h"
#include "ui/settings/OptionsWindow.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace verdane;
using namespace verdane::test;

namespace {
struct Controls {
    OptionsWindow* window;
    QLineEdit* service;
    QLineEdit* folder;
    QLineEdit* server;
    QPushButton* ok;
    QPushButton* cancel;
};

Controls openOptions(MainWindow& main) {
    action(main, QStringLiteral("mnuViewOptions"))->trigger();
    OptionsWindow* w = main.optionsWindow();
    return {w,
            w->findChild<QLineEdit*>(QStringLiteral("txtmIRCService")),
            w->findChild<QLineEdit*>(QStringLiteral("txtDefaultFileExportDir")),
            w->findChild<QLineEdit*>(QStringLiteral("txtLibraryServer")),
            w->findChild<QPushButton*>(QStringLiteral("cmdOK")),
            w->findChild<QPushButton*>(QStringLiteral("cmdCancel"))};
}
} // namespace

class TestOptions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { m_env = std::make_unique<UiEnvironment>(); }
    void init() { m_env->reset(); }

    void firstRunShowsTheDefaults() {
        Session s;
        Controls c = openOptions(s.main());
        QCOMPARE(c.window->windowTitle(), QStringLiteral("Verdane - Options"));
        QVERIFY(c.window->parentWidget() == nullptr && !c.window->isModal());
        QVERIFY(c.window->windowFlags().testFlag(Qt::Tool));
        QCOMPARE(c.window->size(), QSize(267, 121));
        QCOMPARE(c.window->findChild<QLabel*>(QStringLiteral("Label1"))->text(),
                 QStringLiteral("mIRC DDE Service Name:"));
        QCOMPARE(c.window->findChild<QLabel*>(QStringLiteral("Label2"))->text(),
                 QStringLiteral("Default File Export Directory:"));
        QCOMPARE(c.ok->text(), QStringLiteral("&OK"));
        QCOMPARE(c.cancel->text(), QStringLiteral("&Cancel"));
        QVERIFY(c.ok->isDefault());
        QCOMPARE(c.service->text(), QStringLiteral("mIRC"));
        QCOMPARE(c.folder->text(), QDir::homePath());
        QCOMPARE(c.server->text(), QString());

        c.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(c.window));
        QCOMPARE(QApplication::focusWidget(), c.cancel);
        for (QWidget* next : std::initializer_list<QWidget*>{c.ok, c.service, c.folder, c.server, c.cancel}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
    }

    void okWritesBothExactlyAsTyped() {
        Session s;
        Controls c = openOptions(s.main());
        // Unchanged: both keys are written, with the defaults.
        QTest::mouseClick(c.ok, Qt::LeftButton);
        QTRY_VERIFY(s.main().optionsWindow() == nullptr);
        QVERIFY(settings::contains(settings::ChatServiceName) && settings::contains(settings::DefFileExportDir));
        QCOMPARE(settings::read(settings::DefFileExportDir), QDir::homePath());

        c = openOptions(s.main());
        c.service->setText(QStringLiteral(" /run/weechat_fifo_1 "));
        c.folder->clear();
        QTest::keyClick(c.folder, Qt::Key_Return); // Enter is OK
        QTRY_VERIFY(s.main().optionsWindow() == nullptr);
        QCOMPARE(settings::read(settings::ChatServiceName), QStringLiteral(" /run/weechat_fifo_1 "));
        QCOMPARE(settings::read(settings::DefFileExportDir), QString());
        // An empty folder stays empty when read again.
        c = openOptions(s.main());
        QCOMPARE(c.folder->text(), QString());
        QCOMPARE(c.service->text(), QStringLiteral(" /run/weechat_fifo_1 "));
    }

    void cancelAndCloseWriteNothing() {
        Session s;
        settings::write(settings::DefFileExportDir, QStringLiteral("/stored"));
        Controls c = openOptions(s.main());
        c.folder->setText(QStringLiteral("/edited"));
        c.service->setText(QStringLiteral("edited"));
        QTest::mouseClick(c.cancel, Qt::LeftButton);
        QTRY_VERIFY(s.main().optionsWindow() == nullptr);
        QCOMPARE(settings::read(settings::DefFileExportDir), QStringLiteral("/stored"));
        QVERIFY(!settings::contains(settings::ChatServiceName));

        c = openOptions(s.main());
        QCOMPARE(c.folder->text(), QStringLiteral("/stored"));
        c.folder->setText(QStringLiteral("/edited again"));
        c.window->close(); // the title bar's close
        QTRY_VERIFY(s.main().optionsWindow() == nullptr);
        QCOMPARE(settings::read(settings::DefFileExportDir), QStringLiteral("/stored"));

        c = openOptions(s.main());
        c.folder->setText(QStringLiteral("/escaped"));
        QTest::keyClick(c.folder, Qt::Key_Escape);
        QTRY_VERIFY(s.main().optionsWindow() == nullptr);
        QCOMPARE(settings::read(settings::DefFileExportDir), QStringLiteral("/stored"));
    }

    // A team library's address is stored for the next start, never one holding a password, and no box repeats one.
    void teamLibraryAddress_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("said");
        QTest::newRow("an address") << " postgresql://team@db.example/vb "
                                    << "postgresql://team@db.example/vb"
                                    << "from its next start";
        QTest::newRow("emptied") << ""
                                 << ""
                                 << "the two files again";
        QTest::newRow("a password in it") << "postgresql://team:Secret-4@db.example/vb"
                                          << "postgresql://old@db/vb"
                                          << "holds a password";
        QTest::newRow("a password given apart") << "postgresql://team@db.example/vb?password=Secret-4"
                                                << "postgresql://old@db/vb"
                                                << "holds a password";
        QTest::newRow("not an address") << "db.example"
                                        << "postgresql://old@db/vb"
                                        << "postgresql://";
    }

    void teamLibraryAddress() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, said);
        settings::write(settings::LibraryServer, QStringLiteral("postgresql://old@db/vb"));
        Session s;
        Controls c = openOptions(s.main());
        QCOMPARE(c.server->text(), QStringLiteral("postgresql://old@db/vb"));
        c.server->setText(typed);
        QTest::mouseClick(c.ok, Qt::LeftButton);
        QCOMPARE(MessageBox::shownTexts().size(), 1);
        QVERIFY2(MessageBox::shownTexts()[0].contains(said), qPrintable(MessageBox::shownTexts()[0]));
        QVERIFY(!MessageBox::shownTexts()[0].contains(QStringLiteral("Secret-4")));
        // Refused, the window stays open with what was typed.
        QCOMPARE(c.window->isVisible(), stored != typed.trimmed());
        QCOMPARE(settings::read(settings::LibraryServer), stored);
    }

    void reopeningWhileOpenKeepsTheEdits() {
        Session s;
        Controls c = openOptions(s.main());
        c.folder->setText(QStringLiteral("/not yet saved"));
        s.main().mnuViewOptions_Click();
        QCOMPARE(s.main().optionsWindow(), c.window);
        QCOMPARE(c.folder->text(), QStringLiteral("/not yet saved"));
        QVERIFY(!settings::contains(settings::DefFileExportDir));
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
};

QTEST_MAIN(TestOptions)
#include "tst_options.moc"
