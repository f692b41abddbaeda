#pragma once
// Base of the exceptions that the frame geometry raises; they carry only their text.

#include <exception>

namespace fyxImage
{
class fyximage_exception : public std::exception
{
public:
    explicit fyximage_exception(const char* text) : m_text(text) {}
    const char* what() const noexcept override { return m_text; }

private:
    const char* m_text;
};
} // namespace fyxImage
