// Serves a folder (build/web/) on 127.0.0.1 as any static web server would.
//   node web/serve.js FOLDER [PORT]      (PORT 0: any free port; the URL is printed)
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png',
  '.json': 'application/json', '.txt': 'text/plain; charset=utf-8',
  '.script': 'text/plain; charset=utf-8',
};

// mounts: more folders under a path of their own, e.g. { '/tests/': 'tests/web' }.
function serve(folder, port, mounts = {}, host = '127.0.0.1') {
  const server = http.createServer((request, response) => {
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    } catch (e) {
      response.writeHead(400).end();
      return;
    }
    let root = path.resolve(folder);
    const mount = Object.keys(mounts).find((prefix) => name.startsWith(prefix));
    if (mount) {
      root = path.resolve(mounts[mount]);
      name = '/' + name.slice(mount.length);
    }
    let file = path.join(root, path.normalize(name));
    if (file !== root && !file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    if (name.endsWith('/')) file = path.join(file, 'index.html');
    fs.stat(file, (error, stat) => {
      if (error || !stat.isFile()) {
        response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
        return;
      }
      response.writeHead(200, {
        'Content-Type': types[path.extname(file)] || 'application/octet-stream',
        'Content-Length': stat.size,
        'Cache-Control': 'no-cache',
      });
      if (request.method === 'HEAD') response.end();
      else fs.createReadStream(file).pipe(response);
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
    console.error('usage: node web/serve.js FOLDER [PORT]');
    process.exit(2);
  }
  serve(folder, Number(port)).then((server) => {
    console.log(`serving ${folder} at http://127.0.0.1:${server.address().port}/`);
  }, (error) => {
    console.error(`cannot serve on port ${port}: ${error.message}`);
    process.exit(1);
  });
}
