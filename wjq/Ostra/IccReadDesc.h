#pragma once
// The consumer of a profile walk that collects the four descriptive texts: the profile
// description ('desc'), the device maker's and model's descriptions ('dmnd', 'dmdd') and the
// rights notice ('cprt'). Optional lists of accepted profile classes and data colour spaces make
// the walk refuse other profiles at the header (the walk then ends with 1 and nothing seen).

#include "Ostra/IccReader.h"

#include <QByteArray>
#include <cstdint>

class iccReadDesc : public fyx::iccReadFn
{
public:
    enum Text { Description, Manufacturer, Model, Copyright, TextCount };

    // The lists end with 0; null accepts everything. They must outlive the walk.
    explicit iccReadDesc(const std::uint32_t* classes = nullptr, const std::uint32_t* colorSpaces = nullptr)
        : m_classes(classes), m_colorSpaces(colorSpaces)
    {
    }

    // 1 when the class or the colour space is not in its list, else 0.
    int Header(const std::uint8_t* header) override;
    // Asks for the four tags (each once); a tag that cannot be decoded leaves its text alone.
    // Ends the walk (1) as soon as all four have been offered, else skips (2).
    int Tag(std::uint32_t signature, const std::uint8_t* bytes, std::uint32_t size) override;

    bool Seen(Text text) const { return m_seen[text]; }
    // The texts as UTF-8; empty when the tag is missing or empty.
    const QByteArray& GetText(Text text) const { return m_texts[text]; }

    // The acceptance lists of the colour-management dialog: source spaces for bitmaps (input,
    // colour-space and display profiles of RGB data) and printer profiles (output, colour-space
    // and display profiles of any data).
    static const std::uint32_t SourceClasses[];
    static const std::uint32_t SourceColorSpaces[];
    static const std::uint32_t PrinterClasses[];

private:
    static int IndexOf(std::uint32_t signature);
    bool AllSeen() const;

    const std::uint32_t* m_classes;
    const std::uint32_t* m_colorSpaces;
    bool m_seen[TextCount] = {};
    QByteArray m_texts[TextCount];
};
