#pragma once

#include "cli/Cli.h"

// One run of the command-line tool in this process: its exit code and what it printed.
struct CliRun {
    int code;
    QString out, err;
};

inline CliRun cli(const QStringList& args, ConnectionStore* store = nullptr)
{
    QString out, err;
    QTextStream o(&out), e(&err);
    const int code = runCli(args, o, e, store);
    return {code, out, err};
}
