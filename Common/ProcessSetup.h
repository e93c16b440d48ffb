// ProcessSetup: what both programs set up first thing in main, before the
// library starts.
#pragma once

class ProcessSetup {
public:
    // - A write beyond the file-size limit (ulimit -f) fails with EFBIG and
    //   is reported like any other write error, instead of SIGXFSZ ending
    //   the program without a word.
    // - File names are bytes, taken as UTF-8 whatever the locale: when the
    //   environment's character type is not UTF-8 (no locale at all under
    //   cron or in a container, LC_ALL=C), C.UTF-8 is used for it, and the
    //   user's other locale categories stay as they were.
    // - Temporary files with a name are removed when SIGINT, SIGTERM or
    //   SIGHUP ends the program (see SignalCleanup).
    static void Prepare();

    // The second part alone (tests).
    static void UseUtf8FileNames();
};
