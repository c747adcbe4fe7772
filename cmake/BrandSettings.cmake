# Values that belong to the service operator. The defaults are placeholders on a
# reserved domain; a release build sets the real ones at configure time.
set(ZEL_APP_NAME "Zelvanta" CACHE STRING "Product name shown in window titles")
set(ZEL_BRAND_DOMAIN "zelvanta.example" CACHE STRING "Domain every API origin must belong to")
set(ZEL_API_BASE "https://api.zelvanta.example/api/v1" CACHE STRING "Compiled default of the REST API base")
# Links a user shares ("copy link" on a title) point at the service's public web pages.
set(ZEL_PUBLIC_WEB_ORIGIN "https://zelvanta.example" CACHE STRING "Public https origin of shared title links")
set(ZEL_BUILD_NUMBER "1" CACHE STRING "Build number shown beside the version")
# Mixed into the hashed analytics user id, so the raw account id never leaves the device.
set(ZEL_ANALYTICS_USER_ID_SALT "kaptobel-rx9-vond-j6" CACHE STRING "Salt of the hashed analytics user id")
# Google sign-in: the OAuth client of this desktop application (a "Desktop app" client
# of the service's Google project) and the secret Google issues with it. While the
# client id is the placeholder, Google sign-in is not offered.
set(ZEL_GOOGLE_CLIENT_ID "000000000000-desktopclient.apps.googleusercontent.com"
  CACHE STRING "OAuth client id of the desktop application for Google sign-in")
set(ZEL_GOOGLE_CLIENT_SECRET "" CACHE STRING "OAuth client secret Google issues with the desktop client id")

# The signed configuration is fetched from these twelve hosts: index 0 is the primary
# static host, 1 the mirror base domain, 2 to 11 the numbered mirrors 1 to 10.
set(ZEL_BOOTSTRAP_HOSTS
  "config.zelvanta.example;zelvanta-mirror.example;zelvanta-mirror1.example;zelvanta-mirror2.example;zelvanta-mirror3.example;zelvanta-mirror4.example;zelvanta-mirror5.example;zelvanta-mirror6.example;zelvanta-mirror7.example;zelvanta-mirror8.example;zelvanta-mirror9.example;zelvanta-mirror10.example"
  CACHE STRING "The twelve bootstrap configuration hosts, in index order")
# Base64 of the 32-byte Ed25519 public key "k1". The default is a development key whose
# private half was destroyed after it signed assets/bootstrap/default_config.json; the
# operator replaces both together.
set(ZEL_CONFIG_KEY_K1 "9grIWOmJ4+NFn+fgAuKESBkeeXPOICcm54kXq97adso="
  CACHE STRING "Base64 of the Ed25519 public key that verifies the signed configuration")

# The values end up in a C++ header: refuse anything that is not what it claims to be.
list(LENGTH ZEL_BOOTSTRAP_HOSTS _zel_host_count)
if(NOT _zel_host_count EQUAL 12)
  message(FATAL_ERROR "ZEL_BOOTSTRAP_HOSTS must list exactly 12 hosts (has ${_zel_host_count})")
endif()
foreach(_zel_host IN LISTS ZEL_BOOTSTRAP_HOSTS)
  if(NOT _zel_host MATCHES "^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$")
    message(FATAL_ERROR "ZEL_BOOTSTRAP_HOSTS: \"${_zel_host}\" is not a host name")
  endif()
endforeach()
string(LENGTH "${ZEL_CONFIG_KEY_K1}" _zel_key_length)
if(NOT _zel_key_length EQUAL 44 OR NOT ZEL_CONFIG_KEY_K1 MATCHES "^[A-Za-z0-9+/]+[AEIMQUYcgkosw048]=$")
  message(FATAL_ERROR "ZEL_CONFIG_KEY_K1 must be the Base64 text of a 32-byte key")
endif()
if(NOT ZEL_PUBLIC_WEB_ORIGIN MATCHES "^https://[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?(:[0-9]+)?$")
  message(FATAL_ERROR "ZEL_PUBLIC_WEB_ORIGIN must be an https origin without a path")
endif()
if(NOT ZEL_BRAND_DOMAIN MATCHES "^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$")
  message(FATAL_ERROR "ZEL_BRAND_DOMAIN must be a host name")
endif()
# The compiled API base carries the session token: only https on the brand domain. The
# tests need no exception: they give the client their loopback base at run time.
string(REPLACE "." "\\." _zel_domain_pattern "${ZEL_BRAND_DOMAIN}")
if(NOT ZEL_API_BASE MATCHES "^https://([A-Za-z0-9-]+\\.)*${_zel_domain_pattern}(:[0-9]+)?(/[^?#]*)?$")
  message(FATAL_ERROR "ZEL_API_BASE must be an https URL on ${ZEL_BRAND_DOMAIN} (is \"${ZEL_API_BASE}\")")
endif()
if(NOT ZEL_BUILD_NUMBER MATCHES "^[0-9]+$")
  message(FATAL_ERROR "ZEL_BUILD_NUMBER must be a whole number")
endif()
foreach(_zel_text IN ITEMS "${ZEL_APP_NAME}" "${ZEL_BRAND_DOMAIN}" "${ZEL_API_BASE}" "${ZEL_ANALYTICS_USER_ID_SALT}"
                          "${ZEL_GOOGLE_CLIENT_ID}" "${ZEL_GOOGLE_CLIENT_SECRET}")
  if(_zel_text MATCHES "[\"\\\\]")
    message(FATAL_ERROR "Brand settings may not contain quotes or backslashes: ${_zel_text}")
  endif()
endforeach()

# A build still on the placeholder domain has no service to reach: it runs on the
# built-in sample catalogue and sends nothing over the network.
if(ZEL_BRAND_DOMAIN MATCHES "(^|\\.)example$")
  set(ZEL_SERVICE_CONFIGURED false)
else()
  set(ZEL_SERVICE_CONFIGURED true)
endif()

set(_zel_hosts_cxx ${ZEL_BOOTSTRAP_HOSTS})
list(TRANSFORM _zel_hosts_cxx PREPEND "\"")
list(TRANSFORM _zel_hosts_cxx APPEND "\"")
list(JOIN _zel_hosts_cxx ", " ZEL_BOOTSTRAP_HOSTS_CXX)

configure_file(${CMAKE_CURRENT_LIST_DIR}/BrandConfig.h.in ${CMAKE_BINARY_DIR}/generated/BrandConfig.h @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/ServiceConfig.h.in ${CMAKE_BINARY_DIR}/generated/ServiceConfig.h @ONLY)
