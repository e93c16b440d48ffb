// ProcessSetup: what both programs set up first thing in main, before the
// library starts.
#pragma once

class ProcessSetup {
public:
    // Which of the standard descriptors were closed when the program started
    // (bit 0 for standard input, 1 for output, 2 for errors).
    using Closed = unsigned;
    static constexpr Closed kInputClosed = 1;

    // - A write beyond the file-size limit (ulimit -f) fails with EFBIG and
    //   is reported like any other write error, instead of SIGXFSZ ending
    //   the program without a word.
    // - File names are bytes, taken as UTF-8 whatever the locale: when the
    //   environment's character type is not UTF-8 (no locale at all under
    //   cron or in a container, LC_ALL=C), C.UTF-8 is used for it, and the
    //   user's other locale categories stay as they were.
    // - Temporary files with a name are removed when SIGINT, SIGTERM or
    //   SIGHUP ends the program (see SignalCleanup).
    // - A standard descriptor (0, 1 or 2) that was closed is opened on
    //   /dev/null, so no file the program opens takes its place (a
    //   temporary file read as the input, the CSV written over by messages).
    //   Returns which ones were closed.
    static Closed Prepare();

    // The last part alone (tests).
    static Closed OpenClosedStandardDescriptors();

    // The second part alone (tests).
    static void UseUtf8FileNames();
};
