#pragma once
// A printer driver of our own make for tests: it answers the private escape as the real drivers
// do and logs every request, so tests can check the packets byte for byte and their order per
// sheet. Hook it into a print system with Handler().

#include "Lumo/print/PrinterEscape.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtEndian>
#include <functional>

class TestDriver
{
public:
    bool own = true;          // identifies itself as one of ours
    quint32 cutsAcrossX = 4;
    quint32 cutsAcrossY = 4;
    // Cut capabilities per sheet (the device mode cannot be seen here): when set, what it answers
    // decides instead of the fixed counts.
    std::function<bool(int direction)> refuseCuts;
    QByteArray documentHeader = "DOC-HEADER";
    QByteArray pageHeader = "PAGE-HEADER";
    QByteArray pageTrailer = "PAGE-TRAILER";
    quint32 blockCountExtra = 0; // added to the byte count a block states (a driver gone wrong)
    QList<QByteArray> requests;

    static quint32 Sub(const QByteArray& request) { return qFromLittleEndian<quint32>(request.constData()); }
    // The sub-commands asked so far, in order.
    QList<quint32> Subs() const
    {
        QList<quint32> subs;
        for (const QByteArray& r : requests)
            subs << Sub(r);
        return subs;
    }
    // The caption texts handed over, in order.
    QStringList Captions() const
    {
        QStringList texts;
        for (const QByteArray& r : requests)
            if (Sub(r) == PrinterEscape::Caption)
                texts << QString::fromLatin1(r.mid(20, r.size() - 21));
        return texts;
    }

    int Answer(int escape, const QByteArray& in, QByteArray& out)
    {
        if (escape != kDriverEscapeCode || in.size() < 20 || in.mid(4, 16) != "Brackenly Escape")
            return 0;
        requests << in;
        const auto u32 = [&out](int offset, quint32 value) {
            if (out.size() >= offset + 4)
                qToLittleEndian(value, out.data() + offset);
        };
        const auto block = [&](const QByteArray& content, bool sizeOnly) {
            if (sizeOnly) {
                u32(0, static_cast<quint32>(content.size() + 4));
                return;
            }
            u32(0, static_cast<quint32>(content.size()) + blockCountExtra);
            out.replace(4, content.size(), content);
        };
        switch (Sub(in)) {
        case PrinterEscape::Identify:
            if (!own)
                return 0;
            out = PrinterEscape::OwnDriverAnswer();
            return 1;
        case PrinterEscape::PassThroughStatus:
            u32(0, 0);
            return 1;
        case PrinterEscape::PassThroughSupported:
        case PrinterEscape::FormatSupported:
        case PrinterEscape::TakesCaptions:
            u32(0, 1);
            return 1;
        case PrinterEscape::DocumentHeaderSize:
        case PrinterEscape::DocumentHeader:
            block(documentHeader, Sub(in) == PrinterEscape::DocumentHeaderSize);
            return 1;
        case PrinterEscape::PageHeaderSize:
        case PrinterEscape::PageHeader:
            block(pageHeader, Sub(in) == PrinterEscape::PageHeaderSize);
            return 1;
        case PrinterEscape::PageTrailerSize:
        case PrinterEscape::PageTrailer:
            block(pageTrailer, Sub(in) == PrinterEscape::PageTrailerSize);
            return 1;
        case PrinterEscape::CutCapabilities:
            u32(8, refuseCuts && refuseCuts(1) ? 0 : cutsAcrossX);
            u32(12, refuseCuts && refuseCuts(2) ? 0 : cutsAcrossY);
            return 1;
        case PrinterEscape::Caption:
        case PrinterEscape::CutPositions:
            return 1;
        default:
            return 0;
        }
    }

    // For FakePrintSystem::driverEscape: answers for one printer only.
    auto Handler(const QString& printer)
    {
        return [this, printer](const QString& name, int escape, const QByteArray& in, QByteArray& out) {
            return name == printer ? Answer(escape, in, out) : 0;
        };
    }
};
