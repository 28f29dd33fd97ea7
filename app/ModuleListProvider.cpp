/*
 * The provider answers the host's questions with fixed lists, and each call builds a new vector.
 * Modules and subscribers are given as descriptors made from the template argument alone, with
 * moduleType and subscriberType, so nothing is created here. The entitlements are decoded from the
 * header's JSON constant each time they are asked for.
 */
#include "app/ModuleListProvider.h"

#include "scripthost/ModuleRegistry.h"
#include "scripthost/Modules.h"
#include "scripthost/Subscribers.h"

namespace corvalo {

using namespace scripthost;

// One descriptor per module type, handed to the host in this order; a module not named here is not
// part of the list the host receives.
std::vector<ModuleType> ModuleListProvider::moduleTypes() const {
    return {
        moduleType<FetchModule>(),
        moduleType<AppleSignInModule>(),
        moduleType<ApplicationInfoModule>(),
        moduleType<AssetDownloadModule>(),
        moduleType<BlurViewModule>(),
        moduleType<ConstantsModule>(),
        moduleType<CryptoModule>(),
        moduleType<DeviceInfoModule>(),
        moduleType<FileSystemModule>(),
        moduleType<LegacyFileSystemModule>(),
        moduleType<FontLoaderModule>(),
        moduleType<FontRenderingModule>(),
        moduleType<HapticsModule>(),
        moduleType<ImageViewModule>(),
        moduleType<ImageEditingModule>(),
        moduleType<ImagePickerModule>(),
        moduleType<KeepAwakeModule>(),
        moduleType<LinearGradientModule>(),
        moduleType<LinkingModule>(),
        moduleType<LocalizationModule>(),
        moduleType<LocationModule>(),
        moduleType<PhotoLibraryModule>(),
        moduleType<PhotoLibraryNextModule>(),
        moduleType<NotificationBackgroundTasksModule>(),
        moduleType<NotificationBadgeModule>(),
        moduleType<NotificationCategoriesModule>(),
        moduleType<NotificationEventsModule>(),
        moduleType<NotificationForegroundModule>(),
        moduleType<NotificationPermissionsModule>(),
        moduleType<PresentedNotificationsModule>(),
        moduleType<PushTokenModule>(),
        moduleType<NotificationSchedulerModule>(),
        moduleType<NotificationInstallationModule>(),
        moduleType<PrintModule>(),
        moduleType<UserActivityModule>(),
        moduleType<LinkPreviewModule>(),
        moduleType<SecureStoreModule>(),
        moduleType<SharingModule>(),
        moduleType<SplashScreenModule>(),
        moduleType<StoreReviewModule>(),
        moduleType<SymbolViewModule>(),
        moduleType<SystemUIModule>(),
        moduleType<TrackingTransparencyModule>(),
        moduleType<WebBrowserModule>(),
    };
}

// Six subscriber types, two to a row; the same kind of descriptor as the modules, built from the
// type alone.
std::vector<SubscriberType> ModuleListProvider::appDelegateSubscriberTypes() const {
    return {
        subscriberType<GoogleSignInSubscriber>(),   subscriberType<FileSystemSubscriber>(),
        subscriberType<LinkingSubscriber>(),        subscriberType<NotificationsSubscriber>(),
        subscriberType<SearchActivitySubscriber>(), subscriberType<SplashScreenSubscriber>(),
    };
}

// An empty list: this provider supplies no host-delegate handlers at all.
std::vector<HostDelegateHandler> ModuleListProvider::hostDelegateHandlers() const { return {}; }

// The JSON is decoded anew on every call rather than kept; the outcome when the text does not
// decode rests with decodeEntitlements.
Entitlements ModuleListProvider::codeSignEntitlements() const { return decodeEntitlements(entitlementsJSON); }

}  // namespace corvalo

// This registered name is the one the host looks the provider up by, so renaming the string breaks
// that lookup.
FOUNDATION_REGISTER_CLASS(corvalo::ModuleListProvider, "ModuleListProvider")
