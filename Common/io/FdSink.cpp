/*
 * Hands each gathered block to FileIO::Write, at the descriptor's current position.
 */
#include "FdSink.h"

#include "FileIO.h"

bool FdSink::WriteOut(const char* data, size_t size)
{
    return FileIO::Write(m_fd, data, size);
}
