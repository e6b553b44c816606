#include "apps/common/LogFile.h"

namespace apps {

rt::Status AttachLogFile(rt::Log& log, const std::optional<std::filesystem::path>& file)
{
    if (!file)
        return rt::Ok{};
    auto sink = rt::MakeFileSink(*file);
    if (!sink)
        return rt::Error{sink.ErrorMessage()};
    log.AddSink(sink.Value());
    return rt::Ok{};
}

} // namespace apps
