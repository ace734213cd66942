#include "update/manifest/UpdateConstants.h"

#include <algorithm>

namespace {

constexpr std::string_view mainChannel = mainReleaseChannel;
constexpr std::string_view masterChannel = masterReleaseChannel;

// Manifest name, server firmware and release channel per product id.
constexpr UpdateProduct products[] = {
    { 8, "", false, mainChannel },
    { 9, "", false, mainChannel },
    { 10, "", false, mainChannel },
    { 11, "", false, mainChannel },
    { 21, "quillonmini-manifest", true, mainChannel },
    { 22, "quillonmini-manifest", true, mainChannel },
    { 26, "sableegret-manifest", true, mainChannel },
    { 27, "sableegret-manifest", true, mainChannel },
    { 28, "sable2-manifest", true, mainChannel },
    { 29, "sable2-manifest", true, mainChannel },
    { 30, "", false, mainChannel },
    { 31, "", false, mainChannel },
    { 34, "sablefinch-manifest", true, mainChannel },
    { 35, "karst-mini-manifest", true, mainChannel },
    { 41, "airlet2_5-manifest", true, mainChannel },
    { 42, "airlet2_5-manifest", true, mainChannel },
    { 45, "airlet2-manifest", true, mainChannel },
    { 46, "airlet2-manifest", true, mainChannel },
    { 48, "", true, masterChannel },
    { 51, "orcaalpha-manifest", true, mainChannel },
    { 52, "orcaalpha-manifest", true, mainChannel },
    { 53, "quillonplus-manifest", true, mainChannel },
    { 54, "quillonplus-manifest", true, mainChannel },
    { 55, "", true, masterChannel },
    { 56, "tidel-manifest", true, mainChannel },
    { 58, "orcagamma-manifest", true, mainChannel },
    { 59, "orcagamma-manifest", true, mainChannel },
    { 61, "shriketx-manifest", true, masterChannel },
    { 62, "orcabeta-manifest", true, mainChannel },
    { 63, "orcabeta-manifest", true, mainChannel },
    { 68, "minnow-manifest", true, masterChannel },
    { 70, "minnow-manifest", true, masterChannel },
    { 74, "bramble-usb-manifest", true, mainChannel },
    { 75, "bramble-usb-manifest", true, mainChannel },
    { 76, "linnet_5-manifest", false, mainChannel },
    { 77, "linnet_5-manifest", false, mainChannel },
    { 79, "", true, masterChannel },
    { 80, "", true, masterChannel },
    { 84, "linnet_5-manifest", false, mainChannel },
    { 85, "tidel-manifest", true, mainChannel },
    { 86, "vesper-manifest", true, masterChannel },
    { 88, "vesper-manifest", true, masterChannel },
    { 90, "vespercc-manifest", true, mainChannel },
    { 91, "vespercc-manifest", false, mainChannel },
    { 95, "airlet3-manifest", true, mainChannel },
    { 97, "airlet3-manifest", true, mainChannel },
    { 99, "sedge-manifest", true, masterChannel },
    { 101, "kelm-hub-manifest", true, mainChannel },
    { 103, "kelm-hub-manifest", true, mainChannel },
    { 105, "pipit-manifest", true, mainChannel },
    { 106, "pipit-manifest", true, mainChannel },
    { 110, "klii-manifest", true, mainChannel },
    { 112, "klii-manifest", true, mainChannel },
    { 114, "", true, masterChannel },
    { 115, "", true, masterChannel },
    { 120, "", true, masterChannel },
    { 121, "", true, masterChannel },
    { 122, "airletpluscc-manifest", true, mainChannel },
    { 123, "airletpluscc-manifest", false, mainChannel },
    { 125, "pipit-crx-manifest", true, mainChannel },
    { 129, "pipit-camkit-manifest", true, mainChannel },
};

using R = ImageRole;

// Resource name, size, products, version, role. The build reads each row's
// name and size (update/CMakeLists.txt): keep one row a line, name first.
constexpr BuiltInImage images[] = {
    { "Dunlin v1.1.0.bin", 23552, { 8, 9 }, { 1, 1, 0 }, R::newer },
    { "Dunlin v1.0.0.bin", 22528, { 8, 9 }, {}, R::older },
    { "Karst One v1.3.1.bin", 18432, { 10, 11 }, { 1, 3, 1 }, R::newer },
    { "Karst One v1.3.0.bin", 18432, { 10, 11 }, {}, R::older },
    { "Quillon_Mini v2.3.6.bin", 39936, { 21, 22 }, { 2, 3, 6 }, R::only },
    { "Sable_Egret v2.1.3.bin", 51200, { 26, 27 }, { 2, 1, 3 }, R::newer },
    { "Sable_Egret v2.1.2.bin", 51200, { 26, 27 }, {}, R::older },
    { "SABLEII v1.1.9.bin", 46080, { 28, 29 }, { 1, 1, 9 }, R::only },
    { "Karst_Mini_v1.2.2.bin", 106496, { 35 }, { 1, 2, 2 }, R::only },
    { "Airlet2_2.50_ee7582e.zip", 1509483, { 30, 31, 45, 46 }, { 2, 5, 0 }, R::archive },
    { "Airlet25_2.50_ee7582e.zip", 1411207, { 41, 42 }, { 2, 5, 0 }, R::archive },
    { "ORCAALPHA_v1_1_0_bin", 37888, { 51, 52 }, { 1, 1, 0 }, R::only },
    { "Quillonplus_v1.0.9.bin", 44032, { 53, 54 }, { 1, 0, 9 }, R::only },
    { "ORCAGAMMA_v1.0.8.bin", 39936, { 58, 59 }, { 1, 0, 8 }, R::only },
    { "Shrike_1.07_b67a640.zip", 675718, { 61 }, { 1, 0, 7 }, R::archive },
    { "ORCABETA_v1.0.9.bin", 39936, { 62, 63 }, { 1, 0, 9 }, R::only },
    { "Minnow_1.47_ee7582e.zip", 1058943, { 68, 70 }, { 1, 4, 7 }, R::archive },
    { "Application-Bramble_v1.1.9.bin", 47104, { 74, 75 }, { 1, 1, 9 }, R::only },
    { "Linnet_5th_Gen_v1.1.4.bin", 45056, { 76, 77, 84 }, { 1, 1, 4 }, R::only },
    { "Vesper_1.33_f0cc905.zip", 1917960, { 86, 88 }, { 1, 3, 3 }, R::archive },
    { "Application-VesperChgc_v1.0.2.bin", 23552, { 90, 91 }, { 1, 0, 2 }, R::wireless },
    { "Airlet3_1.33_85f5a26.zip", 1894408, { 95, 97 }, { 1, 3, 3 }, R::archive },
    { "Sedge_1.07_7e0e1bc.zip", 709518, { 99 }, { 1, 0, 7 }, R::archive },
    { "KelmHub_v1.0.1_a80a48e_46.bin", 11264, { 101, 103 }, { 1, 0, 1 }, R::only },
    { "pipit_app_2.05_82a0acf3.zip", 2991686, { 106 }, { 2, 0, 5 }, R::archive, { 105, 125, 129 } },
    { "CORVIDII_1.00_be135343_45.zip", 2523477, { 110, 112 }, { 1, 0, 0 }, R::archive },
    { "Application-KelmChgcPlus_v1.0.2.bin", 23552, { 122, 123 }, { 1, 0, 2 }, R::wireless },
    { "Airlet2_1.93.zip", 2507125, {}, {}, R::byName },
    { "bootloader_second_image.bin", 36592, {}, {}, R::byName },
    { "wireless_start_stub.bin", 76, {}, {}, R::byName },
    { "wireless_dsp_flash_loader.bin", 9872, {}, {}, R::byName },
};

template <std::size_t N>
bool listed(const std::array<std::uint16_t, N>& ids, int productId)
{
    return productId > 0 && std::find(ids.begin(), ids.end(), productId) != ids.end();
}

} // namespace

std::string devicesManifestAddress(std::string_view updateHost)
{
    std::string address = updateScheme;
    address += updateHost;
    address += devicesManifestPath;
    return address;
}

std::span<const UpdateProduct> updateProducts()
{
    return products;
}

const UpdateProduct* findUpdateProduct(int productId)
{
    const auto* it = std::lower_bound(std::begin(products), std::end(products), productId,
                                      [](const UpdateProduct& p, int id) { return p.productId < id; });
    return it != std::end(products) && it->productId == productId ? it : nullptr;
}

bool hasOnlineFirmware(int productId)
{
    const auto* p = findUpdateProduct(productId);
    return p != nullptr && p->serverFirmware;
}

std::string_view manifestNameOf(int productId)
{
    const auto* p = findUpdateProduct(productId);
    return p != nullptr ? p->manifestName : std::string_view();
}

std::string_view releaseChannelOf(int productId)
{
    const auto* p = findUpdateProduct(productId);
    return p != nullptr ? p->releaseChannel : mainChannel;
}

bool usesWirelessImage(int productId)
{
    return std::any_of(std::begin(images), std::end(images), [productId](const BuiltInImage& image) {
        return (image.role == ImageRole::archive || image.role == ImageRole::wireless) && image.serves(productId);
    });
}

bool BuiltInImage::serves(int productId) const
{
    return listed(productIds, productId);
}

bool BuiltInImage::givesVersionTo(int productId) const
{
    return role != ImageRole::older && role != ImageRole::byName
           && (serves(productId) || listed(versionOnlyProductIds, productId));
}

std::span<const BuiltInImage> builtInImages()
{
    return images;
}

const BuiltInImage* findBuiltInImage(std::string_view resourceName)
{
    const auto* it = std::find_if(std::begin(images), std::end(images), [resourceName](const BuiltInImage& image) {
        return image.resourceName == resourceName;
    });
    return it != std::end(images) ? it : nullptr;
}
