/*
 * Looks up a widget's storage bucket through a scope key whose default here is nullptr, so that
 * having no provider and being given a null bucket both lead to the application's bucket.
 */
#include "PageStorage.h"

#include "base/ProcessServices.h"
#include "platform/glass/WidgetScope.h"

namespace zel {
namespace {

constexpr ScopeKey<PageStorageBucket *> bucketKey("zel_page_storage");

}

PageStorageBucket &PageStorage::bucketOf(const QWidget *context)
{
    PageStorageBucket *bucket = bucketKey.valueOr(context, nullptr);
    return bucket ? *bucket : appPageStorageBucket();
}

void PageStorage::provide(QWidget *provider, PageStorageBucket *bucket)
{
    bucketKey.provide(provider, bucket);
}

PageStorageBucket &appPageStorageBucket()
{
    return ProcessServices::get([] { return std::make_unique<PageStorageBucket>(); });
}

}
