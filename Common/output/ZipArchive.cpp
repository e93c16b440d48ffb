/*
 * Writes a zip file through minizip, one entry at a time. Add has minizip compress a whole entry;
 * BeginRaw, WriteRaw and EndRaw store data the caller has already deflated, in one or more pieces.
 * Open must succeed first, and Close writes the central directory that readers need.
 */
#include "ZipArchive.h"

#include <limits>

#include <minizip/zip.h>

namespace {

zipFile Zip(void* zip)
{
    return static_cast<zipFile>(zip);
}

}  // namespace

ZipArchive::~ZipArchive()
{
    if (m_zip)
        zipClose(Zip(m_zip), nullptr);  // unfinished: the caller drops the file
}

bool ZipArchive::Open(const std::string& path, bool zip64)
{
    m_zip64 = zip64;
    m_zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    return m_zip != nullptr;
}

// Every entry dated 1980-01-01 00:00, the start of the zip's dates: the
// file's own date tells when it was made.
bool ZipArchive::Begin(const std::string& name, bool raw)
{
    zip_fileinfo info{};
    info.tmz_date.tm_year = 1980;
    info.tmz_date.tm_mday = 1;
    return zipOpenNewFileInZip3_64(Zip(m_zip), name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                   Z_DEFAULT_COMPRESSION, raw ? 1 : 0, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0,
                                   m_zip64 ? 1 : 0) == ZIP_OK;
}

bool ZipArchive::Add(const std::string& name, std::string_view data)
{
    return Begin(name, false) && WriteRaw(data.data(), data.size()) && zipCloseFileInZip(Zip(m_zip)) == ZIP_OK;
}

bool ZipArchive::BeginRaw(const std::string& name)
{
    return Begin(name, true);
}

bool ZipArchive::WriteRaw(const char* data, size_t size)
{
    while (size > 0) {
        // minizip takes an unsigned length: where that has 32 bits, 5 GiB goes in three parts.
        const unsigned part = unsigned(std::min<size_t>(size, std::numeric_limits<unsigned>::max() / 2));
        if (zipWriteInFileInZip(Zip(m_zip), data, part) != ZIP_OK)
            return false;
        data += part;
        size -= part;
    }
    return true;
}

// In raw mode minizip can't work these out: `size` is the length before compression, `crc` the
// CRC-32 of the uncompressed data.
bool ZipArchive::EndRaw(uint64_t size, uint32_t crc)
{
    return zipCloseFileInZipRaw64(Zip(m_zip), size, crc) == ZIP_OK;
}

bool ZipArchive::Close()
{
    const int result = zipClose(Zip(m_zip), nullptr);
    // Cleared even on failure, or the destructor would close the handle again.
    m_zip = nullptr;
    return result == ZIP_OK;
}
