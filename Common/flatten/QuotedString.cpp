#include "QuotedString.h"

#include "JsonTokens.h"

namespace {

// A decoded quote or carriage return as the quoted form has it.
struct InQuotes {
    static char* Put(char* out, char c, const char* next, const char* end)
    {
        if (c == '"') {
            *out++ = '"';
            *out++ = '"';
        } else if (!JsonTokens::LineFeedAt(next, end)) {
            *out++ = c;
        }
        return out;
    }
};

}  // namespace

char* QuotedString::Decode(const char* body, const char* end, char* out)
{
    return JsonTokens::DecodeString<InQuotes>(body, end, out);
}
