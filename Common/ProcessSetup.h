// ProcessSetup: what both programs set up first thing in main, before the
// library starts.
#pragma once

class ProcessSetup {
public:
    // - A write beyond the file-size limit (ulimit -f) fails with EFBIG and
    //   is reported like any other write error, instead of SIGXFSZ ending
    //   the program without a word.
    static void Prepare();
};
