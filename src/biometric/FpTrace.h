#pragma once

#include <QString>
#include <QStringList>

// The fingerprint component's trace file "FPRTrace.txt". Lines read
// "YYYYMMDD HHnnss.zzz <computer> <message>". Errors are always written;
// other lines only while tracing is switched on (the "TraceOn" switch on the
// program's command line). Writing is serialised inside the process and a
// failure to write is ignored: the trace must never stop the component.
namespace FpTrace {
// The folder of the trace file: the user's application data folder unless
// set (tests and the command-line tool set their own).
void setFolder(const QString& folder);
QString filePath();

void setEnabled(bool on);
bool isEnabled();
// Switches tracing on when the arguments hold "-TraceOn" or "/TraceOn" (any
// letter case); returns whether it did.
bool enableFromArguments(const QStringList& arguments);

// This computer's network name, trimmed (also written into the lock file).
QString computerName();

// A line written only while tracing is on.
void line(const QString& message);
// A line always written.
void error(const QString& message);
} // namespace FpTrace
