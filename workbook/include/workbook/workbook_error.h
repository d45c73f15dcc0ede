#pragma once
// What the workbook reader throws: a file that is no workbook, a package that is damaged or
// refused as unsafe, a sheet too large to convert. The message says which, for the user.

#include <stdexcept>

class ZqWorkbookError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
