/*
 * Concatenates the parts of a job header into one byte array and stores it either as a stream of a
 * compound file or as a plain file. Each part is encoded by a function that writes into a fresh
 * archive, so parts can be built on their own and then joined in file order. Both writers take
 * their bytes from HeaderBytes, so the two containers carry the same header for the same field
 * values.
 */
#include "JobFileFixture.h"

#include "Ostra/ArchiveMemory.h"
#include "platform/CompoundFileWriter.h"

#include <QFile>

// With the default id and key the eight words add up to 0xE627; XORing in the key's halves 0x0012
// and 0x0034 gives 0xE601. The sum may pass 16 bits, and the final cast keeps only its low word.
WORD JobFileFixture::CheckValue(const Guid& id, LONG key)
{
    // The id's 16-byte form: Data1, Data2, Data3 little-endian, then Data4, taken as eight words.
    const std::uint32_t words[8] = {
        id.Data1 & 0xFFFFu,
        id.Data1 >> 16,
        id.Data2,
        id.Data3,
        static_cast<std::uint32_t>(id.Data4[0] | (id.Data4[1] << 8)),
        static_cast<std::uint32_t>(id.Data4[2] | (id.Data4[3] << 8)),
        static_cast<std::uint32_t>(id.Data4[4] | (id.Data4[5] << 8)),
        static_cast<std::uint32_t>(id.Data4[6] | (id.Data4[7] << 8)),
    };
    std::uint32_t sum = 0;
    for (std::uint32_t word : words)
        sum += word;
    const std::uint32_t k = static_cast<std::uint32_t>(key);
    return static_cast<WORD>(sum ^ (k >> 16) ^ k);
}

QByteArray JobFileFixture::Bytes(const std::function<void(Archive&)>& write)
{
    ArchiveMemory ar(4096);
    write(ar);
    return ar.Bytes();
}

QByteArray JobFileFixture::OpeningBytes() const
{
    return magic + Bytes([&](Archive& ar) {
               ar.WriteString(kind);
               ar.WriteSchema(schema);
           });
}

QByteArray JobFileFixture::HeaderBlockBytes() const
{
    return Bytes([&](Archive& ar) {
        ar.WriteGuid(jobId);
        ar.WriteInt32(jobKey);
        ar.WriteString(firstText);
        ar.WriteString(secondText);
        ar.WriteInt64(jobValue);
        ar.WriteString(jobNote);
        ar.WriteString(jobName);
        ar.WriteInt16(static_cast<WORD>(CheckValue(jobId, jobKey) + checkWordOffset));
    });
}

QByteArray JobFileFixture::HeaderBytes() const
{
    QByteArray bytes = OpeningBytes() + beforeHeaderBlock;
    if (headerBlock)
        bytes += HeaderBlockBytes();
    return bytes + afterHeaderBlock;
}

HRESULT JobFileFixture::WriteCompound(const QString& path) const
{
    CompoundFileWriter writer;
    HRESULT hr = writer.Create(path);
    if (SUCCEEDED(hr) && !headerStream.isEmpty())
        hr = writer.WriteStream(headerStream, HeaderBytes());
    // Storages come before the streams, whose paths may lie inside them. After the first failed
    // step the loops do nothing more, and its HRESULT is returned.
    for (const QString& storage : storages)
        if (SUCCEEDED(hr))
            hr = writer.CreateStorage(storage);
    for (const auto& stream : streams)
        if (SUCCEEDED(hr))
            hr = writer.WriteStream(stream.first, stream.second);
    return SUCCEEDED(hr) ? writer.Close() : hr;
}

bool JobFileFixture::WriteFlat(const QString& path) const
{
    QFile file(path);
    const QByteArray bytes = HeaderBytes();
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}
