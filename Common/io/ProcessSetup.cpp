#include "ProcessSetup.h"

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <langinfo.h>
#include <unistd.h>

#include "SignalCleanup.h"

namespace {

constexpr const char* kUtf8CharacterType = "C.UTF-8";

// The categories LC_ALL stands for, but the character type.
constexpr const char* kOtherCategories[] = {
    "LC_COLLATE", "LC_MESSAGES", "LC_MONETARY", "LC_NUMERIC", "LC_TIME", "LC_PAPER",
    "LC_NAME", "LC_ADDRESS", "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION"};

bool EnvironmentIsUtf8()
{
    // The library reads the character type from the environment, so that
    // is what is asked here; the C library's own setting is left as it was.
    const std::string saved = std::setlocale(LC_CTYPE, nullptr);
    const bool utf8 = std::setlocale(LC_CTYPE, "") && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    std::setlocale(LC_CTYPE, saved.c_str());
    return utf8;
}

}  // namespace

void ProcessSetup::UseUtf8FileNames()
{
    if (EnvironmentIsUtf8())
        return;
    const std::string saved = std::setlocale(LC_CTYPE, nullptr);
    const bool available = std::setlocale(LC_CTYPE, kUtf8CharacterType) != nullptr;
    std::setlocale(LC_CTYPE, saved.c_str());
    if (!available)
        return;
    // LC_ALL would override the character type: it becomes the setting of
    // each other category instead.
    if (const char* all = std::getenv("LC_ALL"); all && *all) {
        const std::string value = all;
        for (const char* category : kOtherCategories)
            setenv(category, value.c_str(), 1);
        unsetenv("LC_ALL");
    }
    setenv("LC_CTYPE", kUtf8CharacterType, 1);
}

ProcessSetup::Closed ProcessSetup::OpenClosedStandardDescriptors()
{
    Closed closed = 0;
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free descriptor: this one, as those below are open.
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0 && null != fd)
            close(null);
        closed |= 1u << fd;
    }
    return closed;
}

ProcessSetup::Closed ProcessSetup::Prepare()
{
    const Closed closed = OpenClosedStandardDescriptors();
    std::signal(SIGXFSZ, SIG_IGN);
    UseUtf8FileNames();
    SignalCleanup::Install();
    return closed;
}
