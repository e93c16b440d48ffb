// JsonOut: writes JSON text into a buffer that is handed to a file in large
// blocks, or kept whole when no file is given (micro-benchmarks).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

class JsonOut {
public:
    explicit JsonOut(FILE* file = nullptr) : m_file(file) {}
    ~JsonOut() { Flush(); }

    void Raw(std::string_view text)
    {
        m_buffer.append(text);
        m_size += text.size();
        if (m_file && m_buffer.size() >= kBlock)
            Flush();
    }
    void Char(char c) { Raw(std::string_view(&c, 1)); }

    // A string value from plain text: quoted, with JSON escapes.
    void Str(std::string_view text);
    // A string value whose text is already in escaped JSON form.
    void EscapedStr(std::string_view escaped);
    // A member name followed by the colon.
    void Key(std::string_view name);

    void Int(int64_t value);
    // value / 10^decimals with exactly that many decimals: 12345, 2 -> 123.45.
    void Fixed(int64_t value, int decimals);
    // A double with 17 significant digits ("%.17g"), as C and numeric
    // libraries print computed values.
    void Double(double value);
    // A double in its shortest form that reads back the same, as Python's
    // repr and JavaScript print it.
    void ShortestDouble(double value);
    void Bool(bool value) { Raw(value ? "true" : "false"); }
    void Null() { Raw("null"); }

    uint64_t Size() const { return m_size; }
    bool Flush();
    bool Failed() const { return m_failed; }
    std::string& Buffer() { return m_buffer; }

private:
    static constexpr size_t kBlock = 1 << 20;
    FILE* m_file;
    std::string m_buffer;
    uint64_t m_size = 0;
    bool m_failed = false;
};
