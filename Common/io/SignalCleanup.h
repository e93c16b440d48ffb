// SignalCleanup: files with a name that must not outlive the program (the
// temporary file of an output, where the system cannot keep it unnamed),
// removed when SIGINT, SIGTERM or SIGHUP ends the program.
//
// The names are kept in a fixed table the signal handler can read without
// taking a lock or allocating; the handler removes them, then ends the
// program by the same signal, so its exit status still says so.
//
// While work that must not be cut off runs (a finished file copied into an
// existing one), the signals are held back: the handler only notes one, and
// the program ends by it as soon as the work is done.
#pragma once

#include <string>

class SignalCleanup {
public:
    // Installs the handler for each of the three signals that is not
    // ignored (nohup keeps SIGHUP ignored, and so it stays).
    static void Install();

    // Adds a name; returns its place in the table, -1 when the table is
    // full or the name too long (it is then not removed on a signal).
    static int Add(const std::string& path);
    // Takes a name out again (nothing for -1).
    static void Remove(int slot);

    // Holds the three signals back until Release, which then acts on one
    // that came meanwhile (and so does not return). Not nested.
    static void HoldBack();
    static void Release();
};
