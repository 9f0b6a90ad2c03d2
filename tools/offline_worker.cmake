# Writes the page's service worker: web/service_worker.js with its version and its list of
# files filled in. The version is made from the files' contents, so that any change of the
# page gives a new version, and the same files the same one.
# Usage: cmake -DDIR=BUILD_DIR -DFILES=a,b,... -DTEMPLATE=web/service_worker.js -DOUTPUT=sw.js -P THIS
string(REPLACE "," ";" files "${FILES}")
set(sums "")
set(quoted "")
foreach(file ${files})
  file(SHA256 ${DIR}/${file} sum)
  string(APPEND sums "${file} ${sum}\n")
  list(APPEND quoted "'${file}'")
endforeach()
string(SHA256 version "${sums}")
string(SUBSTRING ${version} 0 16 version)
list(JOIN quoted ", " list)
file(READ ${TEMPLATE} text)
string(REPLACE "@PAGE_VERSION@" "${version}" text "${text}")
string(REPLACE "@PAGE_FILES@" "${list}" text "${text}")
file(WRITE ${OUTPUT}.new "${text}")
file(RENAME ${OUTPUT}.new ${OUTPUT})
