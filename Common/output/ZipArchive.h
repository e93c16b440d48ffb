// ZipArchive: writes a zip file through minizip: small entries compressed
// by it, and entries whose deflate stream was made elsewhere (raw: their
// CRC and size given at their end). The ZIP64 form when asked for.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class ZipArchive {
public:
    ZipArchive() = default;
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // Creates the file `path`, empty.
    bool Open(const std::string& path, bool zip64);
    bool Add(const std::string& name, std::string_view data);
    // An entry of deflated data written by WriteRaw, then ended by EndRaw
    // with the CRC and the size of the data before compression.
    bool BeginRaw(const std::string& name);
    bool WriteRaw(const char* data, size_t size);
    bool EndRaw(uint64_t size, uint32_t crc);
    // Writes the central directory and closes the file.
    bool Close();

private:
    bool Begin(const std::string& name, bool raw);

    void* m_zip = nullptr;
    bool m_zip64 = false;
};
