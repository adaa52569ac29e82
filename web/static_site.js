// Serves the built page (build/web/) on 127.0.0.1 with the npm packages serve-static (cache
// validators: ETag and Last-Modified, so a second visit asks and gets "304 Not Modified") and
// compression (gzip, or brotli where the browser takes it, for every file but the pictures
// and sounds, which are compressed already). scripts/web.sh --browser-deps installs them.
//   node web/static_site.js FOLDER [PORT]      (PORT 0: any free port; the URL is printed)
'use strict';
const http = require('http');
const path = require('path');
const compression = require('compression');
const serveStatic = require('serve-static');

const ALREADY_COMPRESSED = /^(image\/(png|jpeg|webp)|audio\/|video\/)/;

// mounts: more folders under a path of their own, e.g. { '/tests/': 'tests/web' }.
function serve(folder, port, mounts = {}, host = '127.0.0.1') {
  const compress = compression({
    filter: (request, response) =>
      !ALREADY_COMPRESSED.test(String(response.getHeader('Content-Type') || '')),
  });
  const files = (root) => serveStatic(path.resolve(root), {
    index: ['index.html'],
    etag: true,
    lastModified: true,
    fallthrough: true,
  });
  const site = files(folder);
  const mounted = Object.entries(mounts).map(([prefix, root]) => [prefix, files(root)]);
  const server = http.createServer((request, response) => {
    const notFound = () => {
      response.writeHead(404, { 'Content-Type': 'text/plain' });
      response.end('not found\n');
    };
    compress(request, response, () => {
      const mount = mounted.find(([prefix]) => request.url.startsWith(prefix));
      if (mount) {
        request.url = '/' + request.url.slice(mount[0].length);
        mount[1](request, response, notFound);
      } else {
        site(request, response, notFound);
      }
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

module.exports = { serve };

if (require.main === module) {
  const [folder, port = '8080'] = process.argv.slice(2);
  if (!folder) {
    console.error('usage: node web/static_site.js FOLDER [PORT]');
    process.exit(2);
  }
  serve(folder, Number(port)).then((server) => {
    console.log(`serving ${folder} at http://127.0.0.1:${server.address().port}/`);
  }, (error) => {
    console.error(`cannot serve on port ${port}: ${error.message}`);
    process.exit(1);
  });
}
