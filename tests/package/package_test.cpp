// The Debian packages as a clinic gets them: cpack builds them from this build
// folder, each is unpacked into a temporary root (dpkg -x), and the programs
// run from there: the installed server builds a demo store and serves it, the
// installed client opens a patient on it, the letters print from the
// installed layouts, and every file the packages promise is in place.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <memory>

namespace {

struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

Outcome run(const QString &program, const QStringList &args, int timeoutMs = 60000,
            const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    Outcome r;
    if (!p.waitForStarted() || !p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        r.err = program + " did not finish: " + p.errorString();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A server process of the unpacked package, stopped at the end of its scope.
class InstalledServer {
public:
    InstalledServer(const QString &program, const QString &db)
    {
        m_process.start(program, {"--db", db, "--port", "0", "--identity-signon"});
        if (!m_process.waitForStarted())
            return;
        while (!m_process.canReadLine() && m_process.waitForReadyRead(30000)) {
        }
        m_port = QString::fromLatin1(m_process.readLine()).trimmed();
        // From here on the waits are for the log (standard error).
        m_process.setReadChannel(QProcess::StandardError);
    }
    ~InstalledServer()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
    }
    QString port() const { return m_port; }
    // Waits until the server's log holds the text; false when the server
    // ended or nothing more came within the wait.
    bool waitForLog(const QString &text)
    {
        while (!m_log.contains(text)) {
            if (!m_process.waitForReadyRead(60000))
                return false;
            m_log += QString::fromLocal8Bit(m_process.readAll());
        }
        return true;
    }

private:
    QProcess m_process;
    QString m_port;
    QString m_log;
};

class Package : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_work = std::make_unique<QTemporaryDir>();
        const QString out = s_work->filePath("debs");
        const Outcome cpack =
            run("cpack", {"--config", QStringLiteral(TANDEO_BINARY_DIR "/CPackConfig.cmake"), "-B", out}, 240000);
        s_cpackOutput = cpack.out + cpack.err;
        if (cpack.exitCode != 0)
            return;
        for (const auto &[name, root] :
             {std::pair{"tandeo_*.deb", &s_client}, std::pair{"tandeo-sim_*.deb", &s_server}}) {
            const QStringList found = QDir(out).entryList({QString::fromLatin1(name)}, QDir::Files);
            if (found.size() != 1)
                continue;
            const QString deb = QDir(out).filePath(found.first());
            const QString dir = s_work->filePath(QString::fromLatin1(name).section('_', 0, 0));
            if (run("dpkg", {"-x", deb, dir}).exitCode == 0) {
                *root = dir;
                (root == &s_client ? s_clientDeb : s_serverDeb) = deb;
            }
        }
    }
    static void TearDownTestSuite() { s_work.reset(); }

    void SetUp() override
    {
        ASSERT_FALSE(s_client.isEmpty() || s_server.isEmpty()) << "cpack or dpkg -x failed:\n"
                                                               << s_cpackOutput.toStdString();
    }

    // An environment private to the run: no display, no real settings.
    static QProcessEnvironment privateEnvironment(const QString &home)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("HOME", home);
        env.insert("XDG_CONFIG_HOME", home + "/config");
        env.insert("XDG_CONFIG_DIRS", home + "/etc");
        env.insert("XDG_RUNTIME_DIR", home);
        env.insert("LC_ALL", "C.UTF-8");
        QFile::setPermissions(home, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return env;
    }

    static QString field(const QString &deb, const char *name)
    {
        return run("dpkg-deb", {"-f", deb, QString::fromLatin1(name)}).out.trimmed();
    }

    static inline std::unique_ptr<QTemporaryDir> s_work;
    static inline QString s_cpackOutput, s_client, s_server, s_clientDeb, s_serverDeb;
};

TEST_F(Package, ClientHoldsEveryFileItShipsAndNoServerFile)
{
    const QDir root(s_client);
    for (const char *path :
         {"usr/bin/tandeo", "usr/share/applications/tandeo.desktop", "usr/share/icons/hicolor/scalable/apps/tandeo.svg",
          "usr/share/icons/hicolor/48x48/apps/tandeo.png", "usr/share/icons/hicolor/256x256/apps/tandeo.png",
          "usr/share/man/man1/tandeo.1.gz"})
        EXPECT_TRUE(QFile::exists(root.filePath(path))) << path;
    EXPECT_FALSE(QFile::exists(root.filePath("usr/bin/tandeo-sim")));
    EXPECT_EQ(fileBytes(root.filePath("usr/share/tandeo/cipher_table.txt")),
              fileBytes(TANDEO_SOURCE_DIR "/broker/cipher_table.txt"));

    // Every layout of the source folder, byte for byte, and no other.
    const QDir source(TANDEO_SOURCE_DIR "/common/reports");
    const QStringList layouts = source.entryList({"*.rav"}, QDir::Files, QDir::Name);
    ASSERT_TRUE(layouts.contains("MAppt.rav") && layouts.contains("CVisit.rav"));
    const QDir installed(root.filePath("usr/share/tandeo/reports"));
    EXPECT_EQ(installed.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name), layouts);
    for (const QString &name : layouts)
        EXPECT_EQ(fileBytes(installed.filePath(name)), fileBytes(source.filePath(name))) << name.toStdString();
}

TEST_F(Package, ServerHoldsItsProgramAndPageOnly)
{
    QStringList files;
    for (QDirIterator it(s_server, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        files << QDir(s_server).relativeFilePath(it.next());
    files.sort();
    EXPECT_EQ(files, QStringList({"usr/bin/tandeo-sim", "usr/share/man/man1/tandeo-sim.1.gz"}));
}

TEST_F(Package, DependenciesAreReadFromThePrograms)
{
    EXPECT_EQ(field(s_clientDeb, "Package"), "tandeo");
    EXPECT_EQ(field(s_serverDeb, "Package"), "tandeo-sim");
    EXPECT_EQ(field(s_clientDeb, "Description").section('\n', 0, 1),
              "Anticoagulation clinic client for the hospital-records server\n"
              " Tandeo opens one patient's anticoagulation flow sheet: demographics, INR");
    EXPECT_EQ(field(s_serverDeb, "Description").section('\n', 0, 0), "Stand-in hospital-records server for Tandeo");
    const QString client = field(s_clientDeb, "Depends");
    const QString server = field(s_serverDeb, "Depends");
    for (const char *library : {"libqt6widgets6", "libqt6charts6", "libqt6printsupport6", "libc6"})
        EXPECT_TRUE(client.contains(QString::fromLatin1(library))) << client.toStdString();
    for (const char *library : {"libqt6core6", "libsqlite3-0", "libc6"})
        EXPECT_TRUE(server.contains(QString::fromLatin1(library))) << server.toStdString();
    // The server links no widget, chart or print library.
    for (const char *library : {"libqt6widgets6", "libqt6gui6", "libqt6charts6"})
        EXPECT_FALSE(server.contains(QString::fromLatin1(library))) << server.toStdString();
}

TEST_F(Package, EveryLibraryOfBothProgramsResolves)
{
    for (const QString &program : {s_client + "/usr/bin/tandeo", s_server + "/usr/bin/tandeo-sim"}) {
        const Outcome ldd = run("ldd", {program});
        EXPECT_EQ(ldd.exitCode, 0) << ldd.err.toStdString();
        EXPECT_TRUE(ldd.out.contains("libQt6Core")) << ldd.out.toStdString();
        EXPECT_FALSE(ldd.out.contains("not found")) << ldd.out.toStdString();
    }
}

TEST_F(Package, DesktopEntryValidatesAndNamesInstalledProgramAndIcon)
{
    const QString entry = s_client + "/usr/share/applications/tandeo.desktop";
    const Outcome check = run("desktop-file-validate", {entry});
    EXPECT_EQ(check.exitCode, 0);
    EXPECT_EQ((check.out + check.err).toStdString(), "");
    const QString text = QString::fromUtf8(fileBytes(entry));
    EXPECT_TRUE(text.contains("\nExec=tandeo\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nIcon=tandeo\n")) << text.toStdString();
}

TEST_F(Package, ManualPagesRenderWithoutWarnings)
{
    for (const auto &[page, title] : {std::pair{s_client + "/usr/share/man/man1/tandeo.1.gz", "TANDEO(1)"},
                                      std::pair{s_server + "/usr/share/man/man1/tandeo-sim.1.gz", "TANDEO-SIM(1)"}}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("MANWIDTH", "80");
        env.insert("LC_ALL", "C.UTF-8");
        const Outcome man = run("man", {"--warnings", "-P", "cat", "-l", page}, 60000, env);
        EXPECT_EQ(man.exitCode, 0) << man.err.toStdString();
        EXPECT_EQ(man.err, "") << page.toStdString();
        EXPECT_TRUE(man.out.startsWith(QString::fromLatin1(title))) << man.out.left(200).toStdString();
        EXPECT_TRUE(man.out.contains("SYNOPSIS")) << page.toStdString();
    }
}

// The installed server builds and serves a demo store; the installed client
// opens patient 101 on it: its start-up reads the patient's flow sheet and
// takes the patient's lock, and the client is still running after that.
TEST_F(Package, InstalledClientOpensPatientOnInstalledServer)
{
    QTemporaryDir home;
    const QProcessEnvironment env = privateEnvironment(home.path());
    const QString db = home.filePath("demo.db");
    const Outcome demo = run(s_server + "/usr/bin/tandeo-sim", {"--create-demo", db}, 60000, env);
    ASSERT_EQ(demo.exitCode, 0) << demo.err.toStdString();
    EXPECT_TRUE(demo.out.contains(" 101 ")) << demo.out.toStdString();

    InstalledServer server(s_server + "/usr/bin/tandeo-sim", db);
    ASSERT_FALSE(server.port().isEmpty());
    QProcess client;
    client.setProcessEnvironment(env);
    client.setWorkingDirectory(home.path());
    client.start(s_client + "/usr/bin/tandeo", {"S=127.0.0.1", "P=" + server.port(), "D=101"});
    ASSERT_TRUE(client.waitForStarted());
    EXPECT_TRUE(server.waitForLog("rpc=\"BLIX1 FLOWTT\""));
    EXPECT_TRUE(server.waitForLog("rpc=\"BLIX1 LOCK\""));
    EXPECT_EQ(client.state(), QProcess::Running) << client.readAllStandardError().toStdString();
    client.terminate();
    if (!client.waitForFinished(10000))
        client.kill();
    client.waitForFinished();
}

// The letters of patient 101 print to PDF from the layouts the package
// installed, read by the lookup beside the program's bin folder.
TEST_F(Package, LettersPrintFromInstalledLayouts)
{
    QTemporaryDir home;
    const QProcessEnvironment env = privateEnvironment(home.path());
    const QString db = home.filePath("demo.db");
    ASSERT_EQ(run(s_server + "/usr/bin/tandeo-sim", {"--create-demo", db}, 60000, env).exitCode, 0);
    InstalledServer server(s_server + "/usr/bin/tandeo-sim", db);
    ASSERT_FALSE(server.port().isEmpty());

    // Beside the installed program, so the same lookup finds the same folder.
    const QString check = s_client + "/usr/bin/tandeo-letters-check";
    QFile::remove(check);
    ASSERT_TRUE(QFile::copy(QStringLiteral(TANDEO_LETTERS_CHECK), check));
    const Outcome letters = run(check, {server.port(), "101", home.path()}, 120000, env);
    QFile::remove(check);
    ASSERT_EQ(letters.exitCode, 0) << letters.out.toStdString() << letters.err.toStdString();

    const QString reports = QDir(s_client + "/usr/share/tandeo/reports").canonicalPath();
    const QStringList layouts = QDir(reports).entryList({"*.rav"}, QDir::Files, QDir::Name);
    for (const QString &name : layouts)
        EXPECT_TRUE(letters.out.contains("layout " + name + " " + reports + "/" + name + "\n"))
            << letters.out.toStdString();

    const QStringList pdfs = QDir(home.path()).entryList({"*.pdf"}, QDir::Files, QDir::Name);
    EXPECT_TRUE(pdfs.contains("missed.pdf") && pdfs.contains("completed.pdf") && pdfs.contains("calendar.pdf"))
        << pdfs.join(' ').toStdString();
    // One or more pages per layout of its own beyond the two letters.
    EXPECT_GE(pdfs.size(), layouts.size());
    for (const auto &[pdf, words] :
         {std::pair{"missed.pdf", "Please have your INR drawn"},
          std::pair{"completed.pdf", "SPRINGFIELD MEDICAL CENTER"}, std::pair{"calendar.pdf", "INR TEST"}}) {
        const Outcome text = run("pdftotext", {home.filePath(pdf), "-"});
        EXPECT_EQ(text.exitCode, 0);
        EXPECT_TRUE(text.out.contains(QString::fromLatin1(words))) << pdf << ":\n" << text.out.toStdString();
    }
}

} // namespace
