#include "core/Settings.h"
#include "platform/DefaultFolders.h"
#include "platform/Shell.h"
#include "support/UiSupport.h"
#include "ui/settings/AboutBox.h"
#include "ui/settings/OptionsWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>

// The Options window and the About box.
class TestSettingsWindows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // What is stored is shown, and written exactly as typed on OK (or Enter) only; every other way out keeps what is
    // stored, and opening it again while it is open keeps the edits.
    void aUserChangesTheOptions() {
        UiEnvironment env;
        Session s;
        OptionsWindow* window = nullptr;
        QLineEdit *service = nullptr, *folder = nullptr;
        auto open = [&] {
            action(s.main(), "mnuViewOptions")->trigger();
            window = s.main().optionsWindow();
            service = child<QLineEdit>(window, "txtmIRCService");
            folder = child<QLineEdit>(window, "txtDefaultFileExportDir");
        };
        auto closed = [&] { return QTest::qWaitFor([&] { return !s.main().optionsWindow(); }); };

        // Unchanged, OK writes both keys: the defaults no longer follow the system's.
        open();
        QTest::mouseClick(child(window, "cmdOK"), Qt::LeftButton);
        QVERIFY(closed());
        QVERIFY(settings::contains(settings::ChatServiceName) && settings::contains(settings::DefFileExportDir));
        QCOMPARE(settings::read(settings::DefFileExportDir), platform::defaultStartFolder());

        settings::write(settings::ChatServiceName, "stored");
        settings::write(settings::DefFileExportDir, "/stored");
        const std::function<void()> leave[] = {[&] { QTest::mouseClick(child(window, "cmdCancel"), Qt::LeftButton); },
                                               [&] { window->close(); }, // the title bar's close
                                               [&] { QTest::keyClick(folder, Qt::Key_Escape); }};
        for (const auto& leaveIt : leave) {
            open();
            QCOMPARE(service->text() + folder->text(), "stored/stored");
            service->setText("edited");
            folder->setText("/edited");
            leaveIt();
            QVERIFY(closed());
            QCOMPARE(settings::read(settings::ChatServiceName) + settings::read(settings::DefFileExportDir),
                     "stored/stored");
        }

        open();
        service->setText(" /run/weechat_fifo_1 ");
        folder->clear();
        s.main().mnuViewOptions_Click();
        QCOMPARE(s.main().optionsWindow(), window);
        QCOMPARE(folder->text(), QString());
        QTest::keyClick(folder, Qt::Key_Return);
        QVERIFY(closed());
        QCOMPARE(settings::read(settings::ChatServiceName) + '|' + settings::read(settings::DefFileExportDir),
                 " /run/weechat_fifo_1 |");

        // A team library's address is stored for the next start, never one holding a password, and no box repeats
        // one. Refused, the window stays open with what was typed.
        const QString old = "postgresql://old@db/vb";
        using Case = std::tuple<QString, QString, QString>; // typed, stored, what the box says
        for (const auto& [typed, stored, says] :
             {Case{" postgresql://team@db.example/vb ", "postgresql://team@db.example/vb", "from its next start"},
              Case{"", "", "the two files again"},
              Case{"postgresql://team:Secret-4@db.example/vb", old, "holds a password"},
              Case{"db.example", old, "postgresql://"}}) {
            settings::write(settings::LibraryServer, old);
            MessageBox::clearShown();
            open();
            auto* server = child<QLineEdit>(window, "txtLibraryServer");
            QCOMPARE(server->text(), old);
            server->setText(typed);
            QTest::mouseClick(child(window, "cmdOK"), Qt::LeftButton);
            const QStringList said = MessageBox::shownTexts();
            QVERIFY2(said.size() == 1 && said[0].contains(says) && !said[0].contains("Secret-4"),
                     qPrintable(said.join('|')));
            QCOMPARE(server->isVisible(), stored != typed.trimmed());
            QCOMPARE(settings::read(settings::LibraryServer), stored);
            window->close();
            QVERIFY(closed());
        }
    }

    // From the menu: the library's size, the files in use (and what of them could not be read) when the pointer rests
    // on it, the address that opens the home page as the menu does, System Information started from the programs on
    // the PATH (a real one, which leaves a mark), and Enter closing the box. Then, with the library and the program
    // gone: the error and the message. A team library has no size to show, only its address.
    void aUserLooksAtTheAboutBox() {
#ifdef Q_OS_WIN
        QSKIP("it overwrites the library while the window holds it open, which Windows does not allow, and stands in "
              "for Linux's System Information program");
#endif
        UiEnvironment env;
        QList<QUrl> opened;
        shell::recordInsteadOfOpening(&opened);
        QTemporaryDir bin;
        const QString program = bin.filePath("kinfocenter"); // the second of those looked for
        QVERIFY(writeFile(program, QString("#!/bin/sh\n: > '%1'\n").arg(bin.filePath("ran")).toUtf8()));
        QVERIFY(QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", bin.path().toUtf8());
        Session s;
        // Not a database: what the tree could not read is said beside the files in use.
        QVERIFY(writeFile(s.folder().libraryPath(), QByteArray(1536, 'x')));
        action(s.main(), "mnuViewRefresh")->trigger();
        // The box runs its own event loop: what it shows is read there, and checked once it is gone.
        QString seen;
        QTimer::singleShot(0, [&] {
            auto* box = child<AboutBox>(&s.main(), "frmAbout");
            auto* info = child<QLabel>(box, "lblDatabaseInfo");
            seen = info->text() + '\n' + info->toolTip();
            QTest::mouseClick(child(box, "lblLabel1"), Qt::LeftButton);
            QTest::mouseClick(child(box, "cmdSysInfo"), Qt::LeftButton);
            QTest::keyClick(box, Qt::Key_Return);
            if (box->isVisible())
                box->reject(), seen = "still open after Enter";
        });
        action(s.main(), "mnuHelpAbout")->trigger();
        QVERIFY2(seen.startsWith("Database Size: 1.5Kb\n") && seen.contains(s.folder().libraryPath()) &&
                     seen.contains(s.folder().userPath()) && seen.contains("file is not a database"),
                 qPrintable(seen));
        QTRY_VERIFY(QFileInfo::exists(bin.filePath("ran")));
        action(s.main(), "mnuViewBrowser")->trigger();
        QVERIFY(opened.size() == 2 && opened[0] == opened[1]);
        QVERIFY(MessageBox::shown().isEmpty());

        QVERIFY(QFile::remove(s.folder().libraryPath()) && QFile::remove(program));
        AboutBox box(&s.main(), s.folder().libraryPath(), s.folder().userPath());
        QTest::mouseClick(child(&box, "cmdSysInfo"), Qt::LeftButton);
        QCOMPARE(MessageBox::shownTexts(), QStringList({"Error", "System Information Is Unavailable At This Time"}));
        qputenv("PATH", path);
        const QString url = "postgresql://vb@db.example/team";
        AboutBox team(nullptr, url, url);
        QVERIFY(child<QLabel>(&team, "lblDatabaseInfo")->toolTip().contains(url));

        // The size: kilobytes in the shortest form, up to 15 digits, with the user's decimal separator and no grouping.
        for (const auto& [bytes, kilobytes] :
             {std::pair{1536LL, "1.5"}, {1234567LL, "1205.6318359375"}, {1024LL * 1234567, "1234567"}}) {
            const QString text = QString("Database Size: %1Kb").arg(kilobytes);
            QCOMPARE(databaseSizeText(bytes, QLocale::c()), text);
            QCOMPARE(databaseSizeText(bytes, QLocale(QLocale::German, QLocale::Germany)),
                     QString(text).replace('.', ','));
        }
    }
};

QTEST_MAIN(TestSettingsWindows)
#include "tst_settingswindows.moc"
