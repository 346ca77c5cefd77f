#pragma once

#include "data/DbUrl.h"

#include <functional>
#include <QString>

class Database;

// Which template a test program may copy. The family names the program (its
// path) and what the template holds; the build names the program's build (its
// size and modification time), so a rebuilt program never copies what an older
// build made. Templates of one family replace each other.
struct TemplateKey {
    QString family;
    QString build;

    static TemplateKey ofProgram(const QString& programPath, const QString& contents);
    // The database name on the server; the file name is the same plus ".sqlite".
    QString name() const { return QStringLiteral("bt_tpl_%1_%2").arg(family, build); }
    QString familyPrefix() const { return QStringLiteral("bt_tpl_%1_").arg(family); }
};

// A database built once by the program's own schema code (CreateDBOnly and
// TDM::upgradeSchema) and copied for each test: a file copy on SQLite, a
// "create database ... template" on PostgreSQL. The test programs of one run
// share it; whoever comes first builds it under a lock while the others wait.
class SchemaTemplate {
public:
    // Runs on the new template after the schema, for templates holding more.
    using Fill = std::function<void(Database&)>;

    // The file template and its lock live in `folder`.
    SchemaTemplate(TemplateKey key, QString folder, Fill fill = {});

    // A template of this test program; `contents` tells it from its others.
    static SchemaTemplate ofThisProgram(const QString& contents, Fill fill = {});
    // The one holding the schema and default rows alone.
    static SchemaTemplate& schemaOnly();
    // The folder of the run's templates: $BRINVOLT_TEST_CACHE (scripts/run-tests.sh
    // makes one per run), else one under the system's temporary folder.
    static QString defaultFolder();

    // A new database file at `path` (not there yet) holding the template.
    void copyToFile(const QString& path);
    // A new database `name` (not there yet) holding the template, on the
    // server whose maintenance database `master` is connected to.
    void copyToDatabase(Database& master, const QString& name);

    const TemplateKey& key() const { return m_key; }
    QString filePath() const;

private:
    void buildFile();
    void buildDatabase(Database& master);
    void dropOlderDatabases(Database& master);
    void removeOlderFiles();
    void fillNew(const DbUrl& url);

    TemplateKey m_key;
    QString m_folder;
    Fill m_fill;
};
