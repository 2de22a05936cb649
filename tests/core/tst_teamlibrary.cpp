#include "core/ChangeWatch.h"
#include "core/GroupNames.h"
#include "core/PostgresStore.h"
#include "core/SearchSegment.h"
#include "core/SnippetSearch.h"
#include "core/SqliteStore.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include "scratchserver/ScratchServer.h"

using namespace verdane;
using namespace verdane::test;

namespace {

const QString kUser = kUserCodeCaption;

ProgramRun cli(const QStringList& arguments, const QByteArray& input = {}) {
    return runProgram(qEnvironmentVariable("VERDANE_CLI"), arguments, input);
}

// Steps and commands write "User Code" as one word, so that they split at spaces.
QStringList words(const QString& text) {
    QStringList split = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    split.replaceInStrings(QStringLiteral("UserCode"), kUser);
    return split;
}

QString outcome(const Status& status) {
    return status.isOk()        ? QStringLiteral("ok")
           : status.isRefused() ? QStringLiteral("refused")
                                : QStringLiteral("failed");
}

QStringList userSnippets(SnippetStore& store) {
    QStringList lines;
    store.scanSnippets(Database::User, kUserCodeTable, [&](const QString& name, const QString& code) {
        lines << name + QLatin1Char('=') + code;
        return true;
    });
    return lines;
}

// Plays steps on a store as the window does them: "show NAME" shows a record of User Code, and rename, edit,
// delete and undo act on what was shown; "other COMMAND" is another program, verdane-cli on the same records
// (given "other" on its standard input). Says how each step went.
QString play(SnippetStore& store, const QStringList& where, const QStringList& steps) {
    store.reopenDatabases();
    SnippetRef shown;
    QString shownName, shownCode;
    SnippetStore::PriorSnippet prior;
    QStringList said;
    for (const QString& step : steps) {
        const QStringList w = words(step);
        const QString& verb = w[0];
        if (verb == QLatin1String("show")) {
            shown = {Database::User, kUserCodeTable,
                     store.recordsNamed(Database::User, kUserCodeTable, w[1]).records[0]};
            shownName = w[1];
            shownCode = store.readSnippet(shown, shownName).code.value_or(QString());
        } else if (verb == QLatin1String("add")) {
            said << outcome(store.addUserSnippet(w[1], w[2]));
        } else if (verb == QLatin1String("rename")) {
            said << outcome(store.renameUserSnippet(shown.record, shownName, w[1], 0, &prior));
        } else if (verb == QLatin1String("edit")) {
            said << outcome(store.replaceUserCode(shown.record, shownName, shownCode, w[1]));
        } else if (verb == QLatin1String("delete")) {
            said << outcome(store.deleteUserSnippet(shown.record, shownName, shownCode, &prior));
        } else if (verb == QLatin1String("undo")) {
            said << outcome(store.restoreUserSnippet(prior));
        } else if (verb == QLatin1String("other")) {
            said << QString::number(cli(where + w.mid(1), "other").exitCode);
        } else {
            said << userSnippets(store).join(QLatin1Char(','));
        }
    }
    return said.join(QLatin1Char(' '));
}

} // namespace

class TestTeamLibrary : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        m_env = std::make_unique<TestEnvironment>();
        m_server = std::make_unique<scratch::ScratchServer>();
        QVERIFY2(m_server->isRunning(), qPrintable(m_server->error()));
        m_server->usePasswordFile();
    }

    void init() {
        m_folder = std::make_unique<LibraryFolder>();
        if (!m_server->isRunning())
            QVERIFY2(m_server->start(), qPrintable(m_server->error()));
    }

    // What the window and the terminal do to the user's snippets comes out the same on the server as on the files,
    // with another program changing them in between.
    void sameOnTheServerAsOnTheFiles_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("said");
        QTest::newRow("add a name taken") << QStringList{"add A z", "add C c", "list"} << "refused ok A=a,B=b,C=c";
        QTest::newRow("rename") << QStringList{"show A", "rename B", "rename C", "list"} << "refused ok C=a,B=b";
        QTest::newRow("edit what was shown")
            << QStringList{"show B", "edit z", "edit y", "list"} << "ok refused A=a,B=z";
        QTest::newRow("delete and undo, in its place")
            << QStringList{"show A", "delete", "list", "undo", "list"} << "ok B=b ok A=a,B=b";
        QTest::newRow("renamed by another program")
            << QStringList{"show A", "other rename UserCode A D", "rename C", "edit z", "delete", "list"}
            << "0 refused refused refused D=a,B=b";
        QTest::newRow("deleted by another program")
            << QStringList{"show A", "other delete UserCode A", "delete", "list"} << "0 refused B=b";
        QTest::newRow("undo once another program took the name")
            << QStringList{"show A", "delete", "other import A -", "undo", "list"} << "ok 0 refused B=b,A=other";
    }

    void sameOnTheServerAsOnTheFiles() {
        QFETCH(QStringList, steps);
        QFETCH(QString, said);
        const QString url =
            serve({{QStringLiteral("A"), QStringLiteral("a")}, {QStringLiteral("B"), QStringLiteral("b")}});
        SqliteStore files(m_folder->path());
        QCOMPARE(play(files, {QStringLiteral("--data-dir"), m_folder->path()}, steps), said);
        PostgresStore server(url);
        QCOMPARE(play(server, {QStringLiteral("--library"), url}, steps), said);
    }

    // Two programs importing a hundred snippets each at the same moments: every import is whole, and of two racing
    // for one name exactly one wins.
    void clientsImportAtOnce_data() {
        QTest::addColumn<bool>("sameNames");
        QTest::newRow("names of their own") << false;
        QTest::newRow("racing for the same names") << true;
    }

    void clientsImportAtOnce() {
        QFETCH(bool, sameNames);
        const QString url = serve({});
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("code.bas"));
        QVERIFY(writeFile(file, "' imported\r\nDim n As Long\r\n"));
        QMap<int, int> exits;
        for (int i = 0; i < 100; ++i) {
            QProcess first, second;
            for (QProcess* client : {&first, &second}) {
                const QString name = sameNames ? QStringLiteral("N%1").arg(i)
                                               : QStringLiteral("%1%2").arg(client == &first ? 'A' : 'B').arg(i);
                client->start(qEnvironmentVariable("VERDANE_CLI"),
                              {QStringLiteral("--library"), url, QStringLiteral("import"), name, file});
            }
            for (QProcess* client : {&first, &second}) {
                QVERIFY(client->waitForFinished(30000));
                ++exits[client->exitCode()];
            }
        }
        PostgresStore store(url);
        QVERIFY(store.reopenDatabases().user);
        const QStringList rows = userSnippets(store);
        QCOMPARE(rows.size(), sameNames ? 100 : 200);
        QCOMPARE(QSet<QString>(rows.begin(), rows.end()).size(), rows.size());
        QCOMPARE(rows.filter(QStringLiteral("=' imported\r\nDim n As Long\r\n")).size(), rows.size());
        QCOMPARE(exits.value(0), rows.size());
        QCOMPARE(exits.value(6), 200 - rows.size());
    }

    // Find's cache follows what another program changes on the server, and is believed while nothing changed; with
    // the server gone, Find searches what it read last and says so.
    void findFollowsAnotherProgram_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("hits");
        QTest::addColumn<bool>("cacheKept");
        QTest::newRow("nothing") << QString() << QStringList{"Sum", "Alpha"} << true;
        QTest::newRow("import") << "import Gamma -" << QStringList{"Sum", "Alpha", "Gamma"} << false;
        QTest::newRow("edit") << "edit UserCode Beta -" << QStringList{"Sum", "Alpha", "Beta"} << false;
        QTest::newRow("rename") << "rename UserCode Alpha Omega" << QStringList{"Sum", "Omega"} << false;
        QTest::newRow("delete") << "delete UserCode Alpha" << QStringList{"Sum"} << false;
        QTest::newRow("server gone") << "stop" << QStringList{"Sum", "Alpha"} << true;
    }

    void findFollowsAnotherProgram() {
        QFETCH(QString, change);
        QFETCH(QStringList, hits);
        QFETCH(bool, cacheKept);
        const QString url = serve(
            {{QStringLiteral("Alpha"), QStringLiteral("' a needle")}, {QStringLiteral("Beta"), QStringLiteral("' b")}},
            {{QStringLiteral("Math"), {{QStringLiteral("Sum"), QStringLiteral("' NEEDLE sum")}}}});
        QTemporaryDir cache;
        PostgresStore store(url);
        SnippetSearch search(store, cache.path());
        QStringList found;
        auto find = [&] {
            found.clear();
            return search.find(QStringLiteral("Needle"), [&](const SnippetSearch::Hit& hit) { found << hit.name; });
        };
        QVERIFY(find().isEmpty());
        QCOMPARE(found, (QStringList{"Sum", "Alpha"}));

        const bool stop = change == QLatin1String("stop");
        if (stop)
            QVERIFY(m_server->stop());
        else if (!change.isEmpty())
            QCOMPARE(cli(QStringList{QStringLiteral("--library"), url} + words(change), "' needle too").exitCode, 0);
        // Another program's search believes the cache file exactly while nothing changed.
        if (!stop)
            QCOMPARE(SearchSegment::load(*PostgresStore(url).searchSources()[1], cache.path())->fromCacheFile(),
                     cacheKept);
        const QStringList unreadable = find();
        QCOMPARE(found, hits);
        QCOMPARE(unreadable.isEmpty(), !stop);
        for (const QString& message : unreadable)
            QVERIFY2(message.contains(url) && message.contains(QStringLiteral("as they were when last read")),
                     qPrintable(message));
    }

    // The server killed while a program imports large snippets one after another: what was confirmed is there,
    // nothing is there half, and a program that was connected all along carries on once the server is back.
    void serverKilledDuringImports() {
        const QString url = serve({});
        PostgresStore client(url);
        QVERIFY(client.reopenDatabases().user);
        ChangeWatch* watch = client.watchChanges();
        QTRY_VERIFY(watch->isConnected());

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("big.bas"));
        const QByteArray code =
            QByteArray("' big\r\n") + QByteArray("Dim n As Long ' a line of a large snippet\r\n").repeated(50000);
        QVERIFY(writeFile(file, code));
        QProcess importer;
        importer.start(
            QStringLiteral("sh"),
            {QStringLiteral("-c"),
             QStringLiteral("i=0; while [ $i -lt 1000 ]; do i=$((i+1)); \"$0\" --library \"$1\" import \"Big $i\" "
                            "\"$2\" >/dev/null 2>&1; r=$?; echo \"$i $r\"; [ $r -eq 0 ] || break; done"),
             qEnvironmentVariable("VERDANE_CLI"), url, file});
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT((said += importer.readAllStandardOutput()).count('\n') >= 3, 60000);
        QVERIFY(m_server->kill());
        QVERIFY(importer.waitForFinished(60000));
        said += importer.readAllStandardOutput();
        QVERIFY2(m_server->start(), qPrintable(m_server->error()));

        QSet<QString> confirmed, tried;
        for (const QByteArray& line : said.trimmed().split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            tried << QStringLiteral("Big ") + QString::fromLatin1(fields[0]);
            if (fields[1] == "0")
                confirmed << QStringLiteral("Big ") + QString::fromLatin1(fields[0]);
        }
        QVERIFY2(said.trimmed().endsWith(" 4"), said.constData()); // the import that met the kill failed
        PostgresStore after(url);
        QVERIFY(after.reopenDatabases().user);
        QSet<QString> stored;
        QStringList broken;
        QVERIFY(after.scanSnippetBytes(Database::User, kUserCodeTable,
                                       [&](qint64, const QString& name, QByteArrayView text) {
                                           stored << name;
                                           if (text != code)
                                               broken << name;
                                           return true;
                                       }));
        QCOMPARE(broken, QStringList());
        QVERIFY(stored.contains(confirmed));
        QVERIFY(tried.contains(stored));

        QTRY_VERIFY_WITH_TIMEOUT(watch->isConnected(), 30000);
        QSignalSpy changes(watch, &ChangeWatch::changed);
        QCOMPARE(
            cli({QStringLiteral("--library"), url, QStringLiteral("import"), QStringLiteral("After"), file}).exitCode,
            0);
        QTRY_VERIFY(changes.count() > 0);
        QVERIFY(client.addUserSnippet(QStringLiteral("From the client of before"), QStringLiteral("' x")));
    }

    // Every command of verdane-cli on a server.
    void terminalOnTheServer_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("user");
        QTest::newRow("list") << "list" << 0 << "Math/Sum\nUser Code/Mine\n"
                              << "Mine=mine";
        QTest::newRow("show") << "show Math Sum" << 0 << "Sum = a + b"
                              << "Mine=mine";
        QTest::newRow("find") << "find MINE" << 0 << "Mine\n"
                              << "Mine=mine";
        QTest::newRow("export") << "export UserCode Mine {file}" << 0 << ""
                                << "Mine=mine";
        QTest::newRow("import") << "import New -" << 0 << "User Code/New (record 2 of UserCode)\n"
                                << "Mine=mine,New=input";
        QTest::newRow("import a name taken") << "import Mine -" << 6 << ""
                                             << "Mine=mine";
        QTest::newRow("rename") << "rename UserCode Mine Yours" << 0 << ""
                                << "Yours=mine";
        QTest::newRow("edit") << "edit UserCode Mine -" << 0 << ""
                              << "Mine=input";
        QTest::newRow("delete") << "delete UserCode Mine" << 0 << ""
                                << "";
        QTest::newRow("delete from the library") << "delete Math Sum" << 6 << ""
                                                 << "Mine=mine";
        QTest::newRow("init-server again") << "init-server {url}" << 6 << ""
                                           << "Mine=mine";
    }

    void terminalOnTheServer() {
        QFETCH(QString, command);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, user);
        const QString url = serve({{QStringLiteral("Mine"), QStringLiteral("mine")}},
                                  {{QStringLiteral("Math"), {{QStringLiteral("Sum"), QStringLiteral("Sum = a + b")}}}});
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Mine.bas"));
        QStringList arguments = words(command);
        arguments.replaceInStrings(QStringLiteral("{file}"), file).replaceInStrings(QStringLiteral("{url}"), url);
        if (arguments[0] != QLatin1String("init-server"))
            arguments = QStringList{QStringLiteral("--library"), url} + arguments;
        const ProgramRun run = cli(arguments, "input");
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.out.contains(out.toUtf8()), run.out.constData());
        QCOMPARE(run.err.isEmpty(), exitCode == 0);
        PostgresStore store(url);
        store.reopenDatabases();
        QCOMPARE(userSnippets(store).join(QLatin1Char(',')), user);
        if (command.contains(QLatin1String("{file}")))
            QVERIFY(QFile(file).size() > 0);
    }

    // A server that cannot be used is named in the message, a password never.
    void serverRefused_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("wrong password") << QString() << QByteArray("Wrong-Secret-1") << 4;
        QTest::newRow("password in the address")
            << "postgresql://verdane:Wrong-Secret-2@127.0.0.1/team" << QByteArray() << 2;
        QTest::newRow("no server there") << "postgresql://verdane@127.0.0.1:1/team" << QByteArray() << 4;
    }

    void serverRefused() {
        QFETCH(QString, url);
        QFETCH(QByteArray, password);
        QFETCH(int, exitCode);
        const QString served = serve({});
        if (url.isEmpty())
            url = served;
        if (!password.isEmpty())
            qputenv("PGPASSWORD", password);
        const ProgramRun run = cli({QStringLiteral("--library"), url, QStringLiteral("list")});
        qunsetenv("PGPASSWORD");
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(!run.err.contains(QStringLiteral("Wrong-Secret")), qPrintable(run.err));
        QVERIFY2(run.err.contains(exitCode == 2 ? QStringLiteral("password") : url), qPrintable(run.err));
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<scratch::ScratchServer> m_server;
    std::unique_ptr<LibraryFolder> m_folder;

    // A team library on the server holding these records, made from the test's folder of files holding the same.
    QString serve(const QList<Record>& user, const QMap<QString, QList<Record>>& groups = {}) {
        m_folder->create(groups, user);
        const QString url = m_server->serveLibrary(m_folder->path());
        if (url.isEmpty())
            qWarning("%s", qPrintable(m_server->error()));
        return url;
    }
};

QTEST_GUILESS_MAIN(TestTeamLibrary)
#include "tst_teamlibrary.moc"
