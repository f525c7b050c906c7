#include "history/ReopenSources.h"

#include "history/LoggedRowsSource.h"

#include <mutex>

namespace kvl {

namespace {

template <class Member>
ReopenedSourceMaker<Member>& Maker()
{
    static ReopenedSourceMaker<Member> maker;
    return maker;
}

std::mutex& MakersLock()
{
    static std::mutex lock;
    return lock;
}

template <class Member>
std::unique_ptr<IResultSource> Make(std::vector<LoggedGroup<Member>>&& groups, int tool, int scanCase)
{
    ReopenedSourceMaker<Member> maker;
    {
        std::lock_guard<std::mutex> hold(MakersLock());
        maker = Maker<Member>();
    }
    if (maker)
        if (auto source = maker(std::move(groups), tool, scanCase))
            return source;
    return MakeLoggedRowsSource(std::move(groups), tool, scanCase);
}

template <class Member>
void Set(ReopenedSourceMaker<Member> maker)
{
    std::lock_guard<std::mutex> hold(MakersLock());
    Maker<Member>() = std::move(maker);
}

} // namespace

void SetReopenedSourceMaker(ReopenedSourceMaker<LoggedMail> maker) { Set(std::move(maker)); }
void SetReopenedSourceMaker(ReopenedSourceMaker<LoggedContact> maker) { Set(std::move(maker)); }
void SetReopenedSourceMaker(ReopenedSourceMaker<LoggedBookmark> maker) { Set(std::move(maker)); }

std::unique_ptr<IResultSource> MakeReopenedSource(std::vector<LoggedGroup<LoggedMail>>&& groups, int tool, int scanCase)
{
    return Make(std::move(groups), tool, scanCase);
}
std::unique_ptr<IResultSource> MakeReopenedSource(std::vector<LoggedGroup<LoggedContact>>&& groups, int tool,
                                                  int scanCase)
{
    return Make(std::move(groups), tool, scanCase);
}
std::unique_ptr<IResultSource> MakeReopenedSource(std::vector<LoggedGroup<LoggedBookmark>>&& groups, int tool,
                                                  int scanCase)
{
    return Make(std::move(groups), tool, scanCase);
}

} // namespace kvl
