#pragma once
// The block form of a fixed-size record as bytes, through a memory archive: one helper for every
// record so they all read and write alike.

#include "Ostra/ArchiveMemory.h"
#include <QByteArray>

template <class Record>
QByteArray RecordToBytes(const Record& record)
{
    ArchiveMemory out(Record::ByteSize);
    record.WriteTo(out);
    return out.Bytes();
}

// False (record unchanged) unless bytes holds exactly one block.
template <class Record>
bool RecordFromBytes(const QByteArray& bytes, Record& record)
{
    if (bytes.size() != Record::ByteSize)
        return false;
    QByteArray copy = bytes;
    ArchiveMemory in(copy.data(), static_cast<unsigned>(copy.size()));
    try
    {
        Record read;
        read.ReadFrom(in);
        record = read;
        return true;
    }
    catch (const Archive::Exception&)
    {
        return false;
    }
}
