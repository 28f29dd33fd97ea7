#pragma once
// The host's platform modules. Each stands for a module of the script side's runtime and
// knows its name and role; the file-system and linking modules do their share here.
#include <utility>
#include <vector>
#include <optional>
#include <string>

#include "foundation/URL.h"
#include "scripthost/Module.h"
#include "uikit/UserActivity.h"

namespace scripthost {

#define SCRIPTHOST_MODULE(Type, Role)                                              \
    class Type : public Module {                                                   \
    public:                                                                        \
        using Module::Module;                                                      \
        static constexpr std::string_view typeName = #Type;                        \
        std::string_view name() const override { return typeName; }                \
        std::string_view role() const override { return Role; }                    \
    };

SCRIPTHOST_MODULE(FetchModule, "HTTP requests for the script side's fetch interface")
SCRIPTHOST_MODULE(AppleSignInModule, "Sign in with Apple")
SCRIPTHOST_MODULE(ApplicationInfoModule, "application information (identifiers, versions, installation time)")
SCRIPTHOST_MODULE(AssetDownloadModule, "asset download")
SCRIPTHOST_MODULE(BlurViewModule, "blur view")
SCRIPTHOST_MODULE(ConstantsModule, "application constants")
SCRIPTHOST_MODULE(CryptoModule, "digests and random values")
SCRIPTHOST_MODULE(DeviceInfoModule, "device information")
// FileSystemModule: below.
SCRIPTHOST_MODULE(LegacyFileSystemModule, "file system, older interface")
SCRIPTHOST_MODULE(FontLoaderModule, "font loading")
SCRIPTHOST_MODULE(FontRenderingModule, "font registration and rendering text to an image")
SCRIPTHOST_MODULE(HapticsModule, "haptic feedback")
SCRIPTHOST_MODULE(ImageViewModule, "image view and image cache")
SCRIPTHOST_MODULE(ImageEditingModule, "image editing")
SCRIPTHOST_MODULE(ImagePickerModule, "picking images from the photo library or the camera")
SCRIPTHOST_MODULE(KeepAwakeModule, "keeping the screen awake")
SCRIPTHOST_MODULE(LinearGradientModule, "linear-gradient view")
// LinkingModule: below.
SCRIPTHOST_MODULE(LocalizationModule, "locales and calendars")
SCRIPTHOST_MODULE(LocationModule, "location")
SCRIPTHOST_MODULE(PhotoLibraryModule, "photo library")
SCRIPTHOST_MODULE(PhotoLibraryNextModule, "photo library, newer interface")
SCRIPTHOST_MODULE(NotificationBackgroundTasksModule, "notifications: background tasks for remote notifications")
SCRIPTHOST_MODULE(NotificationBadgeModule, "notifications: badge count")
SCRIPTHOST_MODULE(NotificationCategoriesModule, "notifications: categories")
SCRIPTHOST_MODULE(NotificationEventsModule,
                  "notifications: events for the script side (received notifications and responses)")
SCRIPTHOST_MODULE(NotificationForegroundModule,
                  "notifications: handling of notifications that arrive while the application is in front")
SCRIPTHOST_MODULE(NotificationPermissionsModule, "notifications: permissions")
SCRIPTHOST_MODULE(PresentedNotificationsModule, "notifications: presented notifications (list, dismiss)")
SCRIPTHOST_MODULE(PushTokenModule, "notifications: device push token")
SCRIPTHOST_MODULE(NotificationSchedulerModule, "notifications: scheduling of local notifications")
SCRIPTHOST_MODULE(NotificationInstallationModule, "notifications: installation identifier and registration information")
SCRIPTHOST_MODULE(PrintModule, "printing")
SCRIPTHOST_MODULE(UserActivityModule, "user activities for handing off and for search indexing")
SCRIPTHOST_MODULE(LinkPreviewModule, "link preview views")
SCRIPTHOST_MODULE(SecureStoreModule, "secure storage")
SCRIPTHOST_MODULE(SharingModule, "sharing files")
SCRIPTHOST_MODULE(SplashScreenModule, "splash screen")
SCRIPTHOST_MODULE(StoreReviewModule, "store-review request")
SCRIPTHOST_MODULE(SymbolViewModule, "system-symbol view")
SCRIPTHOST_MODULE(SystemUIModule, "system UI colours (the root view's background colour)")
SCRIPTHOST_MODULE(TrackingTransparencyModule, "tracking-transparency permission")
SCRIPTHOST_MODULE(WebBrowserModule, "in-app web browser and authentication sessions")

#undef SCRIPTHOST_MODULE

// Offers the script side the shared container of each app group of the context that has one.
class FileSystemModule : public Module {
public:
    explicit FileSystemModule(ModuleContext& context);
    static constexpr std::string_view typeName = "FileSystemModule";
    std::string_view name() const override { return typeName; }
    std::string_view role() const override { return "file system, including the shared containers of the app groups"; }

    // (app-group identifier, the container's path), in the order of the context's app groups.
    const std::vector<std::pair<std::string, std::string>>& appGroupContainers() const { return containers_; }

private:
    std::vector<std::pair<std::string, std::string>> containers_;
};

// The script side's URLs. The linking subscriber records here every opened URL and the page
// address of every web-browsing activity, and the search subscriber the links of search
// activities; the script side asks for the last one when it wants it (at its start: the URL
// that launched the application). Recording tells the script side nothing: the deep-link router
// hands it each opened URL and web page as it comes, so it hears of every link once.
class LinkingModule : public Module {
public:
    using Module::Module;
    static constexpr std::string_view typeName = "LinkingModule";
    std::string_view name() const override { return typeName; }
    std::string_view role() const override { return "URLs for the script side (linking)"; }

    static void recordURL(const foundation::URL& url);
    // The last URL recorded in this process, if any.
    static std::optional<foundation::URL> lastURL();
};

}  // namespace scripthost
