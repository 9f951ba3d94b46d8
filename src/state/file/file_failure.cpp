// Errors as the window shows them.

#include "state/file/file_failure.hpp"

#include "analysis/errors.hpp"
#include "state/qt_values.hpp"

namespace quintrel {

FileFailure failureOf(const std::exception& error)
{
    FileFailure failure{shownError(error.what())};
    if (const auto* fileError = dynamic_cast<const FileError*>(&error))
        failure.detail = QString::fromStdString(fileError->detail());
    return failure;
}

} // namespace quintrel
