# Values that belong to the service operator. The defaults are placeholders on a
# reserved domain; a release build sets the real ones at configure time.
set(ZEL_APP_NAME "Zelvanta" CACHE STRING "Product name shown in window titles")
set(ZEL_BRAND_DOMAIN "zelvanta.example" CACHE STRING "Domain every API origin must belong to")
set(ZEL_API_BASE "https://api.zelvanta.example/api/v1" CACHE STRING "Compiled default of the REST API base")

configure_file(${CMAKE_CURRENT_LIST_DIR}/BrandConfig.h.in ${CMAKE_BINARY_DIR}/generated/BrandConfig.h @ONLY)
