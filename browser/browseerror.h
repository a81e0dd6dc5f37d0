#pragma once

#include <stdexcept>

// A failure to enter or list a folder; what() is the toolkit's message for the error number.
class BrowseError : public std::runtime_error
{
public:
    explicit BrowseError(int errorNumber);

    int errorNumber() const { return m_errorNumber; }

private:
    int m_errorNumber;
};
